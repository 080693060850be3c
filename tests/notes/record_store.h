/*
** record_store.h - what the note and exam tests share: the store as another user of the
** database sees it (a session of its own that adds records, reads them back whole and holds
** record locks), failures injected into one library entry, calls of an entry counted, and a
** window whose text the note operations load and save.
*/
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "binding.h"

using Bytes = std::vector<uint8_t>;

class RecordStore {
 public:
  RecordStore();
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  KDB_SESSION session() const { return session_; }

  /* Adds a record image (a variable-length one with its text). */
  bool Add(short file, Bytes record);
  /* Every record of `index` whose key begins with the first `prefix` bytes of `key`, in index
  ** order; variable-length records whole, fixed ones of their fixed size. */
  std::vector<Bytes> Records(short index, const Bytes& key, short prefix);
  /* Locks the record of `index` whose key is `key` for this session until Unlock. */
  bool Lock(short index, const Bytes& key);
  void Unlock();

 private:
  KDB_HANDLE File(short number);
  KDB_SESSION session_;
  std::map<short, KDB_HANDLE> files_;
  KDB_HANDLE locked_ = 0;
};

/* A note image as the host writes it: type, padding, patient, date, the text with its NUL, never
** shorter than the 36-byte fixed part; and the 9 key bytes of a note. */
Bytes NoteImage(uint8_t type, long patient, long date, const std::string& text);
Bytes NoteKeyBytes(uint8_t type, long patient, long date = 0);
/* The text of a whole note record (from offset 10 to its NUL). */
std::string NoteTextOf(const Bytes& record);
int32_t Int32At(const Bytes& record, int offset);

/* Until destroyed, the calls of one library entry fail (return 0) after `skip` calls that work,
** and the session then reports `error` as the library would for the failed call. Entries:
** KDB_AddRec, KDB_WriteRec, KDB_DeleteCurRec, KDB_ReadEntireVarRec, KDB_FindRec, KDB_StartSet,
** KDB_PrevRecInSet. */
class InjectedFailure {
 public:
  InjectedFailure(PlatformEntry entry, short error, int skip = 0);
  ~InjectedFailure();
  InjectedFailure(const InjectedFailure&) = delete;
  InjectedFailure& operator=(const InjectedFailure&) = delete;
  /* Calls of the entry so far, failed or not. */
  int calls() const;

 private:
  PlatformEntry entry_;
  void* real_;
  void* realResult_;
  void* realError_;
};

/* Counts the calls of KDB_StartSet, KDB_ReadEntireVarRec and KDB_FindRec, and records the lock
** commands (KDB_LKISAM) and the dialog placements (utility ordinal 11) made, until destroyed;
** every call still goes to the library. */
class CallLog {
 public:
  CallLog();
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;
  int startSets() const;
  int wholeReads() const;
  int finds() const;
  const std::vector<int>& lockCommands() const;
  /* "dialog owner code" of each placement: the owner as a number, the code. */
  const std::vector<std::pair<HWND, int>>& placements() const;
  void Clear();
};

/* A hidden multi-line edit control whose text the note operations load and save. */
class TextWindow {
 public:
  TextWindow();
  ~TextWindow();
  HWND hwnd() const { return hwnd_; }
  std::string Text() const;
  void SetText(const std::string& text);

 private:
  HWND hwnd_;
};
