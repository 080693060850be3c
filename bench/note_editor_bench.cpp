/*
** note_editor_bench.cpp - the clinical-note editor on a patient with 200 notes: opening it, from
** the call to the first paint of the dialog and of its note text, and Previous and Next, each
** from the press to the repainted note; medians in milliseconds.
**
**   note_editor_bench [--opens N]      (default 25 opens, 20 moves each way per open)
**
** The demo practice is made afresh in %TEMP%\note_editor_bench_data (demo_practice.h: the demo
** user holds the editor's right, the last twelve months are closed); the benchmark adds 200 notes of 200 to 2,500 characters for one patient, a few days
** apart over the last 20 months, and the demo user logs in through the real login dialog. The
** editor opens as the host opens it: the host's session current, locking suspended; once on a
** note of a closed month (moving writes nothing) and once on the newest notes, of this month
** (each move writes the note back first). Run it on a
** display (Xvfb will do) so that the dialog really paints.
*/
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "dates.h"
#include "demo_practice.h"
#include "file_table.h"
#include "kdb.h"
#include "lock_state.h"
#include "month_end.h"
#include "note_records.h"
#include "note_editor.h"
#include "notes_ids.h"
#include "records/note_record.h"

namespace {

constexpr long kPatient = 900001;
constexpr int kNotes = 200;

/* One open of the editor and what the hook saw of it. */
struct Run {
  double called = 0, painted = 0;
  HWND dialog = nullptr;
  int moves = 20;
  std::vector<double> previous, next;
} g_run;

HHOOK g_hook = nullptr;

double Elapsed(double since) { return (Now() - since) / 1000.0; }

/* Presses `id` and waits for the dialog and its children to repaint. */
double Press(HWND dialog, int id) {
  const double start = Now();
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return Elapsed(start);
}

/* A timer comes after every paint waiting: the first one after the note text's first paint
** marks the end of the opening. */
void CALLBACK Painted(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_run.painted = Elapsed(g_run.called);
  for (int i = 0; i < g_run.moves; ++i) {
    g_run.previous.push_back(Press(g_run.dialog, IDC_NOTE_PREVIOUS));
    g_run.next.push_back(Press(g_run.dialog, IDC_NOTE_NEXT));
  }
  PostMessageA(g_run.dialog, WM_COMMAND, IDCANCEL, 0);
}

/* The note text's first WM_PAINT of an open. */
LRESULT CALLBACK SeeMessage(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && m->message == WM_PAINT && !g_run.dialog &&
      GetDlgCtrlID(m->hwnd) == IDC_NOTE_TEXT && GetDlgItem(GetParent(m->hwnd), IDC_NOTE_SIGNATURE)) {
    g_run.dialog = GetParent(m->hwnd);
    SetTimer(nullptr, 0, 0, Painted);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

/* What an open or a move is made of, each timed on its own beside the editor's figures: the
** note loaded into a rich edit as the editor's, the month-end lookup, the session the signature
** check starts, one step to the previous note, and the write-back of the note. */
void PrintPieces(long date) {
  const FileDescriptor* notes = DescriptorForFile(note_record::kFile);
  const HWND text = CreateWindowA("RICHEDIT", "", ES_MULTILINE | WS_POPUP, 0, 0, 500, 300,
                                  nullptr, nullptr, nullptr, nullptr);
  std::vector<double> load, monthEnd, session, adjacent, save;
  uint8_t closing[64];
  for (int i = 0; i < 30; ++i) {
    double t = Now();
    NoteLoad(note_record::kClinical, notes, kPatient, date, text);
    load.push_back(Elapsed(t));
    t = Now();
    GetLastMonthEnd(nullptr, closing);
    monthEnd.push_back(Elapsed(t));
    t = Now();
    KDB_EndSession(KDB_StartSession(1));
    session.push_back(Elapsed(t));
    t = Now();
    long p = kPatient, d = date;
    NoteLoadAdjacent(note_record::kClinical, notes, &p, &d, nullptr, NOTE_PREVIOUS);
    adjacent.push_back(Elapsed(t));
    t = Now();
    NoteSave(0, notes, note_record::kClinical, kPatient, date, text);
    save.push_back(Elapsed(t));
  }
  DestroyWindow(text);
  printf("pieces (medians in ms): note loaded %.2f, month-end lookup %.2f, a session started "
         "and ended %.2f, previous note found %.2f, note written back %.2f\n",
         Median(load), Median(monthEnd), Median(session), Median(adjacent), Median(save));
}

/* 200 notes of the benchmark's patient, added through a session of their own. */
bool AddNotes(long today) {
  const KDB_SESSION session = KDB_StartSession(1);
  const KDB_HANDLE notes = session ? KDB_OpenFile(session, note_record::kFile) : 0;
  bool ok = notes != 0;
  for (int i = 0; ok && i < kNotes; ++i) {
    std::string text = "Visit " + std::to_string(i) + ". ";
    const size_t length = 200 + (static_cast<size_t>(i) * 797) % 2300;
    while (text.size() < length) text += "Periodic exam, bitewings, prophylaxis; no new findings. ";
    text.resize(length);
    std::vector<uint8_t> record(note_record::kText.offset + text.size() + 1, 0);
    PutU8(record.data(), note_record::kType, note_record::kClinical);
    PutI32(record.data(), note_record::kPatient, kPatient);
    PutI32(record.data(), note_record::kDate, static_cast<int32_t>(today - 600 + 3 * i));
    std::memcpy(record.data() + note_record::kText.offset, text.data(), text.size());
    ok = KDB_AddRec(notes, record.data()) != 0;
  }
  if (notes) KDB_CloseFile(notes);
  if (session) KDB_EndSession(session);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int opens = 25;
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], "--opens") == 0) opens = atoi(argv[i + 1]);
  if (!OpenDemoPractice("note_editor_bench_data")) return 1;
  char temp[32] = {};
  const long today = DateToday(0, temp);
  if (!AddNotes(today)) {
    fprintf(stderr, "the benchmark's notes could not be added\n");
    return 1;
  }
  // As the host calls the editor: locking on and suspended.
  DbSetLockMode(KDB_LOCK_PLAIN);
  DbSetLockMode(KDB_LOCK_SUSPEND);
  g_hook = SetWindowsHookExA(WH_GETMESSAGE, SeeMessage, nullptr, GetCurrentThreadId());
  printf("note editor, patient with %d notes (200-2,500 characters), medians in ms\n", kNotes);
  // A note of a closed month (read-only: moving writes nothing), then the newest notes, of
  // this month (editable: every move writes the note back first).
  const struct {
    const char* what;
    int note;
  } scenes[] = {{"a note of a closed month", kNotes / 2}, {"the newest, editable notes", kNotes - 1}};
  bool first = true;
  for (const auto& scene : scenes) {
    std::vector<double> painted, previous, next;
    double cold = 0;
    for (int i = 0; i < opens; ++i) {
      g_run = Run{};
      g_run.called = Now();
      EditClinicalNote(nullptr, GetModuleHandleA(nullptr), DescriptorForFile(note_record::kFile),
                       kPatient, today - 600 + 3 * scene.note, note_record::kClinical);
      if (first) {
        first = false;
        cold = g_run.painted;
        continue;  // the first open of the run also loads the rich-edit library
      }
      painted.push_back(g_run.painted);
      previous.insert(previous.end(), g_run.previous.begin(), g_run.previous.end());
      next.insert(next.end(), g_run.next.begin(), g_run.next.end());
    }
    auto slowest = [](const std::vector<double>& v) {
      return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    printf("%s:\n", scene.what);
    printf("  open, call to the first paint done  %8.1f   (%zu opens, slowest %.1f", Median(painted),
           painted.size(), slowest(painted));
    if (cold) printf("; the run's first open %.1f", cold);
    printf(")\n");
    printf("  Previous, press to repainted note   %8.1f   (%zu moves, slowest %.1f)\n",
           Median(previous), previous.size(), slowest(previous));
    printf("  Next, press to repainted note       %8.1f   (%zu moves, slowest %.1f)\n",
           Median(next), next.size(), slowest(next));
  }
  UnhookWindowsHookEx(g_hook);
  PrintPieces(today - 600 + 3 * (kNotes - 1));
  return 0;
}
