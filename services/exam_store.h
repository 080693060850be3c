/*
** exam_store.h - what the exam and exam index services share: a record kind keyed by patient id
** and exam date, read exactly or as the latest before a date, saved (rewritten or added, possibly
** under a new date) and deleted, with the lock commands around the writes. Private to the exam
** services.
*/
#ifndef TORVANE_SERVICES_EXAM_STORE_H
#define TORVANE_SERVICES_EXAM_STORE_H

#include <windows.h>

#include <cstdint>

struct FileDescriptor;

namespace exam_store {

/* One record kind: its data file and index, its size, and its date conversions. */
struct RecordKind {
  short dataFile;
  short index;
  int size;
  void (*toModule)(uint8_t* record);
  void (*toSuite)(uint8_t* record);
};
extern const RecordKind kExam;       /* data file 113, index 114, 730 bytes */
extern const RecordKind kExamIndex;  /* data file 120, index 121, 568 bytes */

const FileDescriptor* DescriptorOf(const RecordKind& kind);

/* The record of exactly the module `date` (FindInFile), converted into `out`. */
long ReadExact(HWND window, const RecordKind& kind, long patient, long date, void* out);
/* The patient's latest record dated before the module `date`, converted into `out`; 101 when the
** record at or below is another patient's. */
long ReadLatestBefore(const RecordKind& kind, long patient, long date, void* out);

/* Rewrites the record stored under the module record's patient and `storedDate`, or adds it;
** `prepare` adjusts the converted copy before it is written (may be null). */
long SaveRecord(HWND window, const RecordKind& kind, const void* record, long storedDate,
                void (*prepare)(uint8_t* copy));

/* Deletes the record of the patient and module `date`; once it is gone `afterDelete` runs
** (may be null) before the file is closed. Returns the find's or the delete's result. */
long DeleteRecord(HWND window, const RecordKind& kind, long patient, long date,
                  void (*afterDelete)(HWND window, long patient, long date));

/* Lock commands 6 and 5 of the writing services. */
void LockOn();
void LockOff();

/* The error number of the last access operation that gave `result`. */
long ErrorOf(short result);

}  // namespace exam_store

#endif
