/*
** exam_list.cpp - see exam_list.h.
*/
#include "exam_list.h"

#include <cstdio>
#include <cstring>

#include "dates.h"
#include "descriptor_ops.h"
#include "exam_convert.h"
#include "keyed_ops.h"
#include "records/exam_record.h"

namespace {

double ValueAt(const uint8_t* record, RecordField field) {
  double v;
  std::memcpy(&v, record + field.offset, sizeof v);
  return v;
}

/* The index text of the exam of `patient` and `date` (a suite day number). */
void IndexTextOf(HWND dialog, long patient, long date, char* out, size_t size) {
  uint8_t key[8], index[exam_index_record::kSize + 1] = {};
  ExamKey(patient, date, key);
  short failing = 0;
  if (FindInFile(dialog, DescriptorForFile(exam_index_record::kFile), exam_index_record::kIndex,
                 key, sizeof key, index, &failing) == 0)
    ExamIndexText(ValueAt(index, exam_index_record::kFirstValue),
                  ValueAt(index, exam_index_record::kSecondValue), out, size);
  else
    std::snprintf(out, size, "%s", kExamNoIndexText);
}

/* Appends the line of the exam in `exam` unless it is provisional. */
void AddExamLine(HWND dialog, HWND list, long patient, const uint8_t* exam) {
  const long date = GetI32(exam, exam_record::kDate);
  char indexText[kExamIndexTextSize];
  IndexTextOf(dialog, patient, date, indexText, sizeof indexText);
  if (GetU8(exam, exam_record::kFlags) & exam_record::kProvisional) return;
  char dateText[20] = {};
  DateFormat(dateText, date);
  dateText[sizeof dateText - 1] = 0;
  char line[kExamLineSize];
  ExamListLine(dateText, indexText, line, sizeof line);
  const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), date);
}

}  // namespace

void ExamIndexText(double first, double second, char* out, size_t size) {
  std::snprintf(out, size, "%02.1f / %02.1f", first, second);
}

void ExamListLine(const char* dateText, const char* indexText, char* out, size_t size) {
  std::snprintf(out, size, "%s \t%s", dateText, indexText);
}

long ExamListFill(HWND dialog, long patient, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  HCURSOR shown = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
  const FileDescriptor* exams = DescriptorForFile(exam_record::kFile);
  if (OpenDescriptor(exams)) {
    uint8_t key[8], exam[exam_record::kSize + 1] = {};
    ExamKey(patient, 0, key);
    short r = DbStartSetAtEnd(exam_record::kIndex, key, exam, exam_record::kPatient.width);
    while (r == 0) {
      AddExamLine(dialog, list, patient, exam);
      r = DbPreviousInSet(exam_record::kIndex, exam);
    }
    CloseDescriptor(exams);
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  SetCursor(shown);
  return 0;
}
