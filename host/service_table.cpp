/* service_table.cpp - see service_table.h. The entries forward to the clinical data services
** (services/), the select-resource dialog (resources/) and the note editor (notes/); what they
** add is the module border: the date conversion, the buffers, the provider id of a pick and the
** editor's own database session. */
#include "service_table.h"

#include <cstring>

#include "condition_gathering.h"
#include "exam_holds.h"
#include "exam_records.h"
#include "exam_select.h"
#include "exam_text.h"
#include "file_table.h"
#include "host_state.h"
#include "note_editor.h"
#include "patient_lookup.h"
#include "perio_data.h"
#include "provider_lookup.h"
#include "records/condition_summary.h"
#include "records/note_record.h"
#include "records/perio_summary.h"
#include "select_resource.h"
#include "session.h"
#include "shared/guarded_call.h"
#include "shared/day_numbers.h"

namespace {

void* g_table[CL_SERVICE_COUNT];

/* Every date argument of the module, 0 included. The calendar holds suite days 1 (1 March 1700)
** to 3031453 (31 December 9999), module days -72987 to 2958465; a number outside them names no
** day that the suite can show, pick or store, and for one above 2147410659 the sum would not even
** fit 32 bits. Such a number gives 0 (no date), checked before the offset is added, so that no
** service looks for or writes a note under a day that is none. */
long SuiteDay(long moduleDate) {
  return suite_calendar::IsModuleDay(moduleDate) ? moduleDate + suite_calendar::kModuleDayOffset
                                                 : 0;
}

/* Runs an entry's work under the shared guard; an exception (only running out of memory can
** raise one) answers `failed` instead of leaving the entry. */
template <class Work>
long Guarded(long failed, Work work) {
  return guarded::Call<long>(failed, work);
}
constexpr long kNoMemory = 2;

/* The module reads a patient's summary when its record window shows that patient: the moment
** the record is opened, which the access log keeps (who looked, not only who changed). A log
** that cannot be written does not keep the record from showing. */
long WINAPI EntryGetPatientSummary(HWND window, long patient, void* summary) {
  return Guarded(kNoMemory, [&] {
    const long read = long{GetPatientSummary(window, patient, summary)};
    if (read == 0) KDB_LogRecordRead(DbCurrentSession(), patient);
    return read;
  });
}

long WINAPI EntryPickProvider(HWND window, char* providerId) {
  return Guarded(CL_PICK_CANCELLED, [&] {
    char text[40] = {};
    const long pick = static_cast<long>(
        SelectResource(window, Host().instance, kSelectPrimaryProvider, text, 0, 0));
    if (pick <= 0) return long{CL_PICK_CANCELLED};
    char id[5];
    ProviderIdOfPick(static_cast<unsigned long>(pick), id);
    std::memcpy(providerId, id, std::strlen(id) + 1);
    return 0L;
  });
}

long WINAPI EntryGetProviderSummary(HWND window, const char* providerId, void* summary) {
  return Guarded(kNoMemory,
                 [&] { return long{GetProviderSummary(window, providerId, summary)}; });
}

long WINAPI EntryGetClinicalNoteText(HWND, long patient, long date, char* buffer, long maximum) {
  return Guarded(CL_NOT_FOUND, [&] {
    return NoteTextRead(note_record::kClinical, patient, SuiteDay(date), buffer, maximum);
  });
}

long WINAPI EntrySelectExam(HWND window, long patient) {
  return Guarded(0, [&] {
    Host().patient = patient;  // the exam selection's patient becomes the current patient
    return SelectExam(window, patient);
  });
}

/* Slots 6-13, 15 and 16: the exam services convert the dates themselves. */
long WINAPI EntryGetExam(HWND window, long patient, long date, void* exam, long mode) {
  return Guarded(kNoMemory, [&] { return GetExam(window, patient, date, exam, mode); });
}
long WINAPI EntrySaveExam(HWND window, const void* exam, long storedDate) {
  return Guarded(kNoMemory, [&] { return SaveExam(window, exam, storedDate); });
}
long WINAPI EntryDeleteExam(HWND window, long patient, long date) {
  return Guarded(kNoMemory, [&] { return DeleteExam(window, patient, date); });
}
long WINAPI EntryGetExamIndex(HWND window, long patient, long date, void* index) {
  return Guarded(kNoMemory, [&] { return GetExamIndex(window, patient, date, index); });
}
long WINAPI EntryGetPriorExamIndex(HWND window, long patient, long date, void* index) {
  return Guarded(kNoMemory, [&] { return GetPriorExamIndex(window, patient, date, index); });
}
long WINAPI EntrySaveExamIndex(HWND window, const void* index, long storedDate) {
  return Guarded(kNoMemory, [&] { return SaveExamIndex(window, index, storedDate); });
}
long WINAPI EntryGetExamNoteText(HWND window, long patient, long date, char* buffer,
                                 long maximum) {
  return Guarded(CL_NOT_FOUND,
                 [&] { return GetExamNoteText(window, patient, date, buffer, maximum); });
}
long WINAPI EntrySaveExamNoteText(HWND window, long patient, long newDate, const char* text,
                                  long oldDate) {
  return Guarded(CL_NOTE_TEXT_FAILED,
                 [&] { return SaveExamNoteText(window, patient, newDate, text, oldDate); });
}
long WINAPI EntryReserveExam(HWND window, const void* exam, long date, long ignored) {
  return Guarded(kNoMemory, [&] { return ReserveExam(window, exam, date, ignored); });
}
long WINAPI EntryReleaseExam(HWND window, const void* exam, long date) {
  return Guarded(kNoMemory, [&] { return ReleaseExam(window, exam, date); });
}

long WINAPI EntryHoldExam(HWND window, long patient, long date, long take, char* holder,
                          long size) {
  return Guarded(kNoMemory, [&] { return HoldExam(window, patient, date, take, holder, size); });
}

/* Slot 4: the clinical-note editor, run under a database session of its own that is current
** while it runs; the host's session is current again afterwards. */
long WINAPI EntryOpenClinicalNoteEditor(HWND window, long patient, long date) {
  return Guarded(0, [&] {
    const KDB_SESSION editorSession = KDB_StartSession(1);
    if (editorSession == 0) return 0L;
    const KDB_SESSION hostSession = DbCurrentSession();
    DbUseSession(editorSession);
    long edited = 0;
    try {
      edited = EditClinicalNote(window, Host().instance, DescriptorForFile(note_record::kFile),
                                patient, SuiteDay(date), note_record::kClinical);
    } catch (...) {
      edited = 0;
    }
    DbUseSession(hostSession);
    KDB_EndSession(editorSession);
    return edited != 0 ? 0L : long{CL_EDITOR_NOT_OK};
  });
}

/* Slot 14: the condition summary always, the periodontal summary by its result. */
long WINAPI EntryGetChartSummary(HWND window, long patient, long date, void* perio,
                                 void* condition) {
  return Guarded(kNoMemory, [&] {
    const long day = SuiteDay(date);
    uint8_t conditions[condition_summary::kSize] = {};
    uint8_t summary[perio_summary::kSize] = {};
    GatherProcData(window, patient, day, conditions);
    std::memcpy(condition, conditions, sizeof conditions);
    const long result = GetPerioData(window, patient, day, summary);
    if (result == 0)
      std::memcpy(perio, summary, sizeof summary);
    else if (result == CL_NOT_FOUND)
      PutI32(static_cast<uint8_t*>(perio), perio_summary::kExamDate, 0);
    return result;
  });
}

}  // namespace

void ProviderIdOfPick(unsigned long pick, char* id) {
  std::memcpy(id, &pick, 4);
  id[4] = '\0';
  for (int i = 0; i < 4; ++i)
    if (id[i] == ' ') id[i] = '\0';
}

void** ServiceTable() { return g_table; }

namespace {
/* A slot's address, checked against the slot's entry shape. */
template <class Shape>
void* As(Shape entry) {
  return reinterpret_cast<void*>(entry);
}
}  // namespace

void FillServiceTable() {
  void* const entries[CL_SERVICE_COUNT] = {
      As<ClGetPatientSummaryFn>(&EntryGetPatientSummary),
      As<ClPickProviderFn>(&EntryPickProvider),
      As<ClGetProviderSummaryFn>(&EntryGetProviderSummary),
      As<ClGetClinicalNoteTextFn>(&EntryGetClinicalNoteText),
      As<ClOpenClinicalNoteEditorFn>(&EntryOpenClinicalNoteEditor),
      As<ClSelectExamFn>(&EntrySelectExam),
      As<ClGetExamFn>(&EntryGetExam),
      As<ClSaveExamFn>(&EntrySaveExam),
      As<ClDeleteExamFn>(&EntryDeleteExam),
      As<ClGetExamIndexFn>(&EntryGetExamIndex),
      As<ClGetPriorExamIndexFn>(&EntryGetPriorExamIndex),
      As<ClSaveExamIndexFn>(&EntrySaveExamIndex),
      As<ClGetExamNoteTextFn>(&EntryGetExamNoteText),
      As<ClSaveExamNoteTextFn>(&EntrySaveExamNoteText),
      As<ClGetChartSummaryFn>(&EntryGetChartSummary),
      As<ClReserveExamFn>(&EntryReserveExam),
      As<ClReleaseExamFn>(&EntryReleaseExam),
      As<ClHoldExamFn>(&EntryHoldExam),
  };
  std::memcpy(g_table, entries, sizeof entries);
}
