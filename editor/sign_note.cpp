/*
** sign_note.cpp - the signature command (see sign_note.h).
*/
#include "sign_note.h"

#include <richedit.h>

#include <cstdint>

#include "dates.h"
#include "kdb.h"
#include "note_editor_internal.h"
#include "plr.h"
#include "records/patient_record.h"
#include "records/signature_record.h"
#include "shared/signed_text.h"
#include "signature.h"

using namespace note_editor;

namespace {

namespace pat = patient_record;

constexpr int kNameSize = 41;
constexpr const char* kComponent = "Fenwirt.dll";
constexpr const char* kEntry = "TabletSignatureDialog";

/* The packed name of `patient` into `name` (empty when there is no such patient), read in a
** session of its own. False when the session or the patient file cannot be had. */
bool PatientName(long patient, char* name) {
  name[0] = '\0';
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return false;
  const KDB_HANDLE file = KDB_OpenFile(session, pat::kFile);
  if (file) {
    uint8_t record[pat::kSize + 8] = {};
    const int32_t key = static_cast<int32_t>(patient);
    if (KDB_FindRec(file, pat::kIndexId, &key, record)) {
      const std::string last = GetText(record, pat::kLastName), first = GetText(record, pat::kFirstName),
                        middle = GetText(record, pat::kMiddle);
      PLR_PackName(name, last.c_str(), first.c_str(), middle.c_str(), kNameSize);
    }
    KDB_CloseFile(file);
  }
  KDB_EndSession(session);
  return file != 0;
}

/* Keeps in the note's signature (data file 910) the text it signed: the text on show with its
** signature line, which the next write-back stores. A failure leaves the signature without it
** (verify-signatures then judges that note as before, by its growth only). */
void RecordSignedText(long patient, long date, const std::string& text) {
  namespace sig = signature_record;
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return;
  const KDB_HANDLE file = KDB_OpenFile(session, sig::kFile);
  if (file) {
    const int32_t key[2] = {static_cast<int32_t>(patient), static_cast<int32_t>(date)};
    uint8_t fixed[sig::kFixedSize + 1] = {};
    if (KDB_FindRec(file, sig::kIndex, key, fixed)) {
      std::string whole(static_cast<size_t>(KDB_GetVarRecLength(file)) + 1, '\0');
      if (whole.size() > size_t(sig::kFixedSize) && KDB_ReadEntireVarRec(file, &whole[0]) &&
          signed_text::Record(reinterpret_cast<unsigned char*>(&whole[0]), text))
        KDB_WriteRec(file, whole.data());
    }
    KDB_CloseFile(file);
  }
  KDB_EndSession(session);
}

/* The signature line at the end of the note text, whole even past the typing limit. */
void AddSignatureLine(HWND editor) {
  NoteEditorState& s = State(editor);
  const HWND text = NoteText(editor);
  char today[32] = {};
  DateToday(2, today);
  const std::string line = SignatureLine(today);
  const LPARAM end = GetWindowTextLengthA(text);
  SendMessageA(text, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  SendMessageA(text, EM_SETSEL, end, end);
  SendMessageA(text, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessageA(text, EM_EXLIMITTEXT, 0, kNoteMaxLength);
  SetFocus(text);
  KeepNoteCopy(editor);
  Unlock();
  s.isNew = false;
}

bool SystemSupported() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&version)) return false;
#pragma GCC diagnostic pop
  return SignatureSupported(version.dwPlatformId, version.dwMajorVersion);
}

}  // namespace

std::string SignatureLine(const char* today) {
  return std::string("\r\n") + "--------------- " + "Signed on " + today + " ---------------" +
         "\r\n";
}

bool SignatureSupported(DWORD platformId, DWORD majorVersion) {
  return platformId == VER_PLATFORM_WIN32_NT && majorVersion >= 5;
}

void SignNote(HWND editor) {
  NoteEditorState& s = State(editor);
  if (GetWindowTextLengthA(NoteText(editor)) <= 0) {
    MessageBoxA(editor, "A Clinical Note must first be entered before adding a provider signature.",
                "Clinical Notes", MB_OK);
    return;
  }
  if (!SystemSupported()) {
    MessageBoxA(editor,
                "This feature is not available for Windows 98 or Windows NT operating systems.",
                "Pellora Dental Systems", MB_OK | MB_ICONERROR);
    return;
  }
  const HMODULE component = LoadLibraryA(kComponent);
  if (!component) return;
  const auto capture = reinterpret_cast<TabletSignatureDialogProc>(
      reinterpret_cast<void*>(GetProcAddress(component, kEntry)));
  const bool wasSigned = s.isSigned;
  char name[kNameSize] = {};
  if (!capture || (wasSigned && !PatientName(s.patient, name))) {
    FreeLibrary(component);
    return;
  }
  if (capture(editor, wasSigned ? 1 : 0, s.patient, name, s.date) != 0) {
    if (!wasSigned) {
      AddSignatureLine(editor);
      RecordSignedText(s.patient, s.date, WindowText(NoteText(editor)));
    }
    RefreshNoteState(editor);
    RefreshNavigation(editor);
    // The next write-back writes the note once although it is read-only now: with its new
    // signature line, or a note signed before as it was loaded.
    Written() = false;
  }
  AttachTooltip(editor);
  FreeLibrary(component);
}
