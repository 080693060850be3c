// Shows the clinical-note editor on the demo practice for the screenshot script:
//   note_scene.exe SCENE
// SCENE: editor (a note being written today), read-only (a note of a closed month), signed (the
// demo's signed note), held (today's note held by another session, as another workstation
// would), conflict (the latest visit's note changed by another user while it was being edited),
// chooser,
// oral, functional, perio, soft-tissue, custom (the template dialogs, filled in as a user
// would), append (the append dialog on a closed month's note), on the demo practice
// (demo_practice.h). The program runs until it is ended.
#include <windows.h>

#include <richedit.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "dates.h"
#include "demo_practice.h"
#include "kdb.h"
#include "note_records.h"
#include "plr.h"
#include "file_table.h"
#include "note_editor.h"
#include "notes_ids.h"

namespace {

std::string g_scene;
long g_date = 0;

/* Another user of the practice, as another workstation's session would be: the record database
** names them as the holder and writer of what the session does. */
/* Another user of the practice (Maria Reyes), as another workstation's session would be, holds
** today's note or writes the note on show: the record database names her as the holder and the writer. */
void HoldTodaysNote() {
  char login[64] = {}, name[64] = {};
  PLR_GetLoggedInUser(login, sizeof login, name, sizeof name);
  KDB_SetLoggedInUser("mreyes", "Maria Reyes");
  unsigned char key[kNoteHoldKeyBytes];
  NoteHoldKey(6, 1001, g_date, key);
  KDB_TakeEditHold(KDB_StartSession(1), 44, key, kNoteHoldKeyBytes);
  KDB_SetLoggedInUser(login, name);
}

/* Today's note as this workstation's user wrote it earlier. */
void StoreTodaysNote() {
  const KDB_SESSION session = KDB_StartSession(1);
  const KDB_HANDLE notes = KDB_OpenFile(session, 44);
  char record[200] = {6};
  const long patient = 1001;
  std::memcpy(record + 2, &patient, 4);
  std::memcpy(record + 6, &g_date, 4);
  std::strcpy(record + 10, "Restorations #18 DO and #19 MO, resin composite.");
  KDB_AddRec(notes, record);
  KDB_CloseFile(notes);
  KDB_EndSession(session);
}

void OtherUserWritesTheNote() {
  char login[64] = {}, name[64] = {};
  PLR_GetLoggedInUser(login, sizeof login, name, sizeof name);
  KDB_SetLoggedInUser("mreyes", "Maria Reyes");
  const KDB_SESSION session = KDB_StartSession(1);
  const KDB_HANDLE notes = KDB_OpenFile(session, 44);
  unsigned char key[13] = {6};
  const long patient = 1001;
  std::memcpy(key + 1, &patient, 4);
  std::memcpy(key + 5, &g_date, 4);
  char record[400] = {};
  const char* text = "Front desk: patient confirmed the restoration appointment for next week.";
  KDB_LKISAM(session, 2);
  if (KDB_FindRec(notes, 45, key, record)) {
    std::strcpy(record + 10, text);
    KDB_WriteRec(notes, record);
  }
  KDB_CloseFile(notes);
  KDB_EndSession(session);
  KDB_SetLoggedInUser(login, name);
}

/* What the scene does in each dialog as it opens, found by its caption and controls. */
void Play(HWND dialog) {
  char title[128] = {};
  GetWindowTextA(dialog, title, sizeof(title));
  const std::string caption = title;
  auto set = [dialog](int id, const char* text) { SetDlgItemTextA(dialog, id, text); };
  auto press = [dialog](int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  };
  if (GetDlgItem(dialog, IDC_NOTE_SIGNATURE)) {  // the editor
    const HWND text = GetDlgItem(dialog, IDC_NOTE_TEXT);
    if (g_scene == "editor") {
      SendMessageA(text, EM_REPLACESEL, TRUE,
                   reinterpret_cast<LPARAM>(
                       "Restorations #18 DO and #19 MO, resin composite. Local anesthetic: 2% "
                       "lidocaine with 1:100,000 epinephrine, two carpules.\r\n"
                       "Patient tolerated the procedure well; post-operative instructions given."
                       "\r\n"));
      SendMessageA(dialog, WM_COMMAND, IDC_NOTE_DATELINE, 0);
    } else if (g_scene == "conflict") {
      SendMessageA(text, EM_SETSEL, -1, -1);
      SendMessageA(text, EM_REPLACESEL, TRUE,
                   reinterpret_cast<LPARAM>(" Patient asked about whitening; brochure given."));
      OtherUserWritesTheNote();
      press(IDOK);
    } else if (g_scene == "append") {
      press(IDC_NOTE_APPEND);
    } else if (g_scene != "read-only" && g_scene != "signed" && g_scene != "held") {
      press(IDC_NOTE_TEMPLATES);
    }
  } else if (GetDlgItem(dialog, IDC_TEMPLATE_SOFT_TISSUE)) {  // the chooser
    const int button = g_scene == "oral"          ? IDC_TEMPLATE_ORAL
                       : g_scene == "functional"  ? IDC_TEMPLATE_FUNCTIONAL
                       : g_scene == "perio"       ? IDC_TEMPLATE_PERIO
                       : g_scene == "soft-tissue" ? IDC_TEMPLATE_SOFT_TISSUE
                       : g_scene == "custom"      ? IDC_TEMPLATE_CUSTOM
                                                  : 0;
    if (button) press(button);
  } else if (caption == "Add to Clinical Notes - Oral Hygiene") {
    set(IDC_ORAL_PLAQUE, "light, lower anteriors");
    set(IDC_ORAL_CALCULUS, "moderate lingual");
  } else if (caption == "Add to Clinical Notes - Functional Evaluation") {
    press(IDC_OCCLUSION_CLASS_2);
    press(IDC_OCCLUSION_CO);
    set(IDC_FUNC_LEFT_LATERAL, "canine guidance");
    set(IDC_FUNC_MOTION, "slight deviation to the right on opening");
  } else if (caption == "Add to Clinical Notes - Periodontium ") {
    set(IDC_PERIO_BLEEDING, "on probing, lower right");
    set(IDC_PERIO_POCKETS, "5-6 mm #18, #19, #30, #31");
  } else if (caption == "Add to Clinical Notes - Custom Notes") {
    SendDlgItemMessageA(dialog, IDC_CUSTOM_NOTES, LB_SETSEL, TRUE, 0);
    SendDlgItemMessageA(dialog, IDC_CUSTOM_NOTES, LB_SETSEL, TRUE, 2);
  } else if (caption == "Append to Clinical Note") {
    SetDlgItemTextA(dialog, IDC_NOTE_TEXT,
                    "Patient called: the extraction site is comfortable; no swelling.");
  }
}

std::map<UINT_PTR, HWND> g_pending;  // timer, the dialog it acts in

void CALLBACK PlayTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  const HWND dialog = g_pending[id];
  g_pending.erase(id);
  if (IsWindow(dialog)) Play(dialog);
}

/* Each dialog is acted in a little after it appears, inside its own modal loop. */
LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    char name[16] = {};
    GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof(name));
    if (strcmp(name, "#32770") == 0)
      g_pending[SetTimer(nullptr, 0, 200, PlayTimer)] = reinterpret_cast<HWND>(wParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  g_scene = __argc > 1 ? __argv[1] : "editor";
  if (!OpenDemoPractice("note_scene")) return 1;
  char temp[32] = {};
  const long today = DateToday(0, temp);
  // A note of a closed month: the demo's periodic exam half a year ago.
  // The demo's signed note is of 700 days ago.
  g_date = g_scene == "read-only" || g_scene == "append" ? today - 190
           : g_scene == "signed"                         ? today - 700
                                                         : today;
  if (g_scene == "conflict") StoreTodaysNote();
  if (g_scene == "held") HoldTodaysNote();
  SetWindowsHookExA(WH_CBT, WatchDialogs, nullptr, GetCurrentThreadId());
  EditClinicalNote(nullptr, instance, DescriptorForFile(44), 1001, g_date, 6);
  return 0;
}
