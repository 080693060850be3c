/*
** signature_dialog.cpp - the signature dialog's procedure and its handlers (see
** signature_dialog.h). What it shows and stores is made by signature_text.h, signer.h and
** signature_store.h; the box is pad_window.h.
*/
#include "signature_dialog.h"

#include "kdb.h"
#include "pad_window.h"
#include "plr.h"
#include "shared/guarded_window.h"
#include "signature_ids.h"
#include "signature_store.h"
#include "signature_text.h"
#include "signer.h"

namespace fenwirt {

namespace {

struct DialogState {
  HINSTANCE module;
  SignatureRequest request;
  long result = 0;
};

std::string Text(const DialogState& st, UINT id) {
  char text[1024] = "";
  LoadStringA(st.module, id, text, sizeof text);
  return text;
}

void SetItem(HWND dlg, int id, const std::string& text) { SetDlgItemTextA(dlg, id, text.c_str()); }

void Tell(HWND dlg, const DialogState& st, const std::string& text, UINT icon) {
  MessageBoxA(dlg, text.c_str(), Text(st, IDS_SIG_CAPTION).c_str(), MB_OK | icon);
}

Ink DrawnInk(HWND dlg) {
  Ink ink;
  SendDlgItemMessageA(dlg, IDC_SIG_PAD, PADM_GETINK, 0, reinterpret_cast<LPARAM>(&ink));
  return ink;
}

void UpdateButtons(HWND dlg, const DialogState& st) {
  if (st.request.view) return;
  const bool drawn = !DrawnInk(dlg).Empty();
  HWND focus = GetFocus();
  EnableWindow(GetDlgItem(dlg, IDOK), drawn);
  EnableWindow(GetDlgItem(dlg, IDC_SIG_CLEAR), drawn);
  if (!drawn && (focus == GetDlgItem(dlg, IDOK) || focus == GetDlgItem(dlg, IDC_SIG_CLEAR)))
    SetFocus(GetDlgItem(dlg, IDC_SIG_PAD));
}

std::string PatientText(const DialogState& st) {
  const std::string id = std::to_string(st.request.patient);
  const std::string name =
      st.request.patientName.empty() ? PatientName(st.request.patient) : st.request.patientName;
  return name.empty() ? Fill(Text(st, IDS_SIG_PATIENT_ID), {id})
                      : Fill(Text(st, IDS_SIG_PATIENT), {name, id});
}

std::string SignedAtText(const DialogState& st, const SignatureData& s) {
  return Fill(Text(st, IDS_SIG_SIGNED_AT), {DateText(s.signedDate, "?"),
                                            TimeOfDayText(s.signedTime), s.workstation});
}

/* The view of a signed note: its stored signature, who signed it, when and where. */
void InitView(HWND dlg, const DialogState& st) {
  SignatureData s;
  const ReadResult read = ReadSignature(st.request.patient, st.request.noteDate, &s);
  std::string status;
  switch (read.status) {
    case ReadStatus::kFound: status = SignedAtText(st, s); break;
    case ReadStatus::kDamaged: status = SignedAtText(st, s) + " " + Text(st, IDS_SIG_DAMAGED); break;
    case ReadStatus::kNone: status = Text(st, IDS_SIG_MISSING); break;
    default:
      status = Fill(Text(st, IDS_SIG_READ_FAILED),
                    {std::to_string(read.error), std::to_string(read.file)});
  }
  const bool stored = read.status == ReadStatus::kFound || read.status == ReadStatus::kDamaged;
  SetItem(dlg, IDC_SIG_SIGNER_LABEL, Text(st, IDS_SIG_SIGNED_BY));
  SetItem(dlg, IDC_SIG_SIGNER, stored ? UserText(Text(st, IDS_SIG_USER), s.login, s.userName) : "");
  SetItem(dlg, IDC_SIG_STATUS, status);
  // The box is read-only in the view, with or without strokes to show.
  const Ink shown = read.status == ReadStatus::kFound ? s.ink : Ink();
  SendDlgItemMessageA(dlg, IDC_SIG_PAD, PADM_SETINK, 0, reinterpret_cast<LPARAM>(&shown));
  ShowWindow(GetDlgItem(dlg, IDC_SIG_CLEAR), SW_HIDE);
  // Nothing can be done here but look, so one button closes it, in the place of the Cancel
  // that would mean nothing (Escape still closes it).
  HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
  RECT place;
  GetWindowRect(cancel, &place);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&place), 2);
  ShowWindow(cancel, SW_HIDE);
  EnableWindow(cancel, FALSE);
  SetWindowPos(ok, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetItem(dlg, IDOK, Text(st, IDS_SIG_CONFIRM));
  SetFocus(ok);
}

void InitSigning(HWND dlg, const DialogState& st) {
  const Signer signer = CurrentSigner();
  SetItem(dlg, IDC_SIG_SIGNER, signer.user > 0
                                   ? UserText(Text(st, IDS_SIG_USER), signer.login, signer.name)
                                   : Text(st, IDS_SIG_NOBODY));
  SetItem(dlg, IDC_SIG_STATUS, Text(st, IDS_SIG_HINT));
  UpdateButtons(dlg, st);
  SetFocus(GetDlgItem(dlg, IDC_SIG_PAD));
}

BOOL OnInit(HWND dlg, DialogState* st) {
  PlrPlaceDialog(dlg, st->request.owner, 10);
  SetItem(dlg, IDC_SIG_PATIENT, PatientText(*st));
  SetItem(dlg, IDC_SIG_DATE, DateText(st->request.noteDate, Text(*st, IDS_SIG_NO_DATE)));
  if (st->request.view)
    InitView(dlg, *st);
  else
    InitSigning(dlg, *st);
  return FALSE;  // the focus is set
}

/* What a failed signing tells the user; the dialog stays open with the signature. */
std::string StoreFailureText(const DialogState& st, const StoreResult& r) {
  switch (r.status) {
    case StoreStatus::kBusy: return Text(st, IDS_SIG_ERR_BUSY);
    case StoreStatus::kNoDatabase: return Text(st, IDS_SIG_ERR_NO_DATABASE);
    default: break;
  }
  if (r.error == KDB_ERR_NO_FILE) return Text(st, IDS_SIG_ERR_NO_FILE);
  return Fill(Text(st, IDS_SIG_ERR_STORE), {std::to_string(r.error), std::to_string(r.file)});
}

void OnSign(HWND dlg, DialogState* st) {
  SignatureData s;
  s.ink = DrawnInk(dlg);
  if (s.ink.Empty()) return;
  const Signer signer = CurrentSigner();
  if (signer.user <= 0) return Tell(dlg, *st, Text(*st, IDS_SIG_ERR_NO_USER), MB_ICONWARNING);
  s.patient = st->request.patient;
  s.noteDate = st->request.noteDate;
  s.user = signer.user;
  s.login = signer.login;
  s.userName = signer.name;
  s.workstation = Workstation();
  LocalNow(&s.signedDate, &s.signedTime);
  HCURSOR was = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const StoreResult r = StoreSignature(s, DateText(s.signedDate, ""));
  SetCursor(was);
  if (r.status == StoreStatus::kStored) {
    st->result = 1;
    EndDialog(dlg, 1);
  } else if (r.status == StoreStatus::kAlreadySigned) {
    Tell(dlg, *st, Text(*st, IDS_SIG_ERR_SIGNED), MB_ICONINFORMATION);
    EndDialog(dlg, 0);
  } else {
    Tell(dlg, *st, StoreFailureText(*st, r), MB_ICONERROR);
  }
}

void OnCommand(HWND dlg, DialogState* st, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      if (st->request.view) {
        st->result = 1;
        EndDialog(dlg, 1);
      } else {
        OnSign(dlg, st);
      }
      break;
    case IDCANCEL: EndDialog(dlg, 0); break;
    case IDC_SIG_CLEAR:
      SendDlgItemMessageA(dlg, IDC_SIG_PAD, PADM_CLEAR, 0, 0);
      SetFocus(GetDlgItem(dlg, IDC_SIG_PAD));
      break;
    case IDC_SIG_PAD:
      if (code == PADN_CHANGED) {
        UpdateButtons(dlg, *st);
        if (!st->request.view) SetItem(dlg, IDC_SIG_STATUS, Text(*st, IDS_SIG_HINT));
      }
      if (code == PADN_FULL) SetItem(dlg, IDC_SIG_STATUS, Text(*st, IDS_SIG_FULL));
      break;
  }
}

INT_PTR DialogMessage(HWND dlg, UINT msg, WPARAM wp, DialogState* st) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, st);
    case WM_COMMAND: OnCommand(dlg, st, LOWORD(wp), HIWORD(wp)); return TRUE;
  }
  return FALSE;
}

}  // namespace

long RunSignatureDialog(HINSTANCE module, const SignatureRequest& request) {
  if (!RegisterPadClass(module)) return 0;
  DialogState st{module, request};
  // A failing dialog ends with 0: no signature is taken.
  const INT_PTR ended = guarded::RunModal(
      module, MAKEINTRESOURCEA(IDD_SIGNATURE), request.owner, "Signature", 0,
      [&](HWND dlg, UINT m, WPARAM w, LPARAM) { return DialogMessage(dlg, m, w, &st); });
  UnregisterPadClass(module);
  return ended > 0 ? st.result : 0;
}

}  // namespace fenwirt
