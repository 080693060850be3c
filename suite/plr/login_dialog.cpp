/*
** login_dialog.cpp - the login dialog's procedure: it centres itself on its owner, hands each
** OK to SubmitLogin and shows why a try failed. The password is wiped from memory after each try.
** The message under the fields takes the lines its text needs and the buttons follow it, so the
** dialog has no empty band under the password while there is nothing to say.
*/
#include "login_dialog.h"

#include <string>

#include "library_module.h"
#include "login_ids.h"
#include "placement.h"
#include "shared/guarded_window.h"

namespace plr {
namespace {

std::string ItemText(HWND dlg, int id) {
  char text[300];
  GetDlgItemTextA(dlg, id, text, sizeof text);
  std::string s = text;
  SecureZeroMemory(text, sizeof text);
  return s;
}

/* A control's rectangle in the dialog's client coordinates. */
RECT ClientRectOf(HWND dlg, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

/* The height, in pixels, that `text` needs in the message control, wrapped to its width. */
int MessageHeight(HWND message, const std::string& text, int width) {
  if (text.empty()) return 0;
  HDC dc = GetDC(message);
  const HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(message, WM_GETFONT, 0, 0));
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(message, dc);
  return r.bottom;
}

/* Shows `text` under the fields: the message takes the height it needs, the buttons sit under
** it (or under the password when there is none), the dialog ends below the buttons. */
void ShowMessage(HWND dlg, const std::string& text) {
  HWND message = GetDlgItem(dlg, IDC_LOGIN_MESSAGE), ok = GetDlgItem(dlg, IDOK),
       cancel = GetDlgItem(dlg, IDCANCEL);
  SetWindowTextA(message, text.c_str());
  RECT gap{0, 0, 7, 7};  // the dialog's margin, in dialog units
  MapDialogRect(dlg, &gap);
  const RECT password = ClientRectOf(dlg, GetDlgItem(dlg, IDC_LOGIN_PASSWORD));
  const RECT m = ClientRectOf(dlg, message), o = ClientRectOf(dlg, ok), c = ClientRectOf(dlg, cancel);
  const int height = MessageHeight(message, text, m.right - m.left);
  const int top = password.bottom + gap.bottom / 2;
  SetWindowPos(message, nullptr, m.left, top, m.right - m.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(message, height ? SW_SHOWNA : SW_HIDE);
  const int buttons = top + height + (height ? gap.bottom / 2 : 0);
  SetWindowPos(ok, nullptr, o.left, buttons, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(cancel, nullptr, c.left, buttons, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT frame, client;
  GetWindowRect(dlg, &frame);
  GetClientRect(dlg, &client);
  const int clientHeight = buttons + (o.bottom - o.top) + gap.bottom;
  SetWindowPos(dlg, nullptr, 0, 0, frame.right - frame.left,
               (frame.bottom - frame.top) - client.bottom + clientHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnInit(HWND dlg, LoginForm* form) {
  SetWindowTextA(dlg, form->caption.c_str());
  SetDlgItemTextA(dlg, IDC_LOGIN_PROMPT, form->prompt.c_str());
  SendDlgItemMessageA(dlg, IDC_LOGIN_USER, EM_LIMITTEXT, 20, 0);
  SendDlgItemMessageA(dlg, IDC_LOGIN_PASSWORD, EM_LIMITTEXT, 256, 0);
  ShowMessage(dlg, form->message);
  CentreOnOwner(dlg, GetWindow(dlg, GW_OWNER));
}

void OnOk(HWND dlg, LoginForm* form) {
  if (form->ended) return;  // a press that arrives after the dialog has ended counts for nothing
  std::string password = ItemText(dlg, IDC_LOGIN_PASSWORD);
  const LoginStep step = SubmitLogin(form, ItemText(dlg, IDC_LOGIN_USER), password);
  SecureZeroMemory(&password[0], password.size());
  SetDlgItemTextA(dlg, IDC_LOGIN_PASSWORD, "");
  if (step != LoginStep::kTryAgain) {
    form->ended = true;
    EndDialog(dlg, step == LoginStep::kAccepted ? IDOK : IDCANCEL);
    return;
  }
  ShowMessage(dlg, form->message);
  SetFocus(GetDlgItem(dlg, IDC_LOGIN_PASSWORD));
}

INT_PTR LoginMessage(HWND dlg, UINT msg, WPARAM wp, LoginForm* form) {
  switch (msg) {
    case WM_INITDIALOG: OnInit(dlg, form); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: OnOk(dlg, form); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

bool RunLoginDialog(HWND owner, LoginForm* form) {
  // A failing dialog ends as cancelled: nobody is logged in.
  const INT_PTR r = guarded::RunModal(
      ThisLibrary(), MAKEINTRESOURCEA(PLR_DLG_LOGIN), IsWindow(owner) ? owner : nullptr, "Login",
      IDCANCEL, [form](HWND d, UINT m, WPARAM w, LPARAM) { return LoginMessage(d, m, w, form); });
  return r == IDOK;
}

}  // namespace plr
