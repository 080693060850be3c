/*
** note_peer.cpp - the other workstation of the two-workstation note and exam tests: a process of
** its own with its own session, as the editor or the exam form of another workstation would be.
**   note_peer DIR LOGIN NAME hold FILE KEYHEX    takes the editing hold of FILE (44 notes, 113
**                                                exams) on the key bytes KEYHEX, writes
**                                                DIR\peer.ready, and keeps the hold until
**                                                DIR\peer.release exists (or it is killed)
**   note_peer DIR LOGIN NAME note PATIENT DATE TEXT
**                                                stores TEXT as the clinical note (type 6) of
**                                                PATIENT and DATE: the first note of that key is
**                                                rewritten, or one is added when there is none
**   note_peer DIR LOGIN NAME renote PATIENT DATE TEXT
**                                                deletes the note of that key and adds TEXT as a
**                                                new one (another record under the same key)
**   note_peer DIR LOGIN NAME unnote PATIENT DATE -
**                                                deletes the note of that key
**   note_peer DIR LOGIN NAME exam PATIENT DATE BYTE
**                                                rewrites byte 100 of the exam of PATIENT on DATE
**                                                (suite day numbers) with BYTE
**   note_peer DIR LOGIN NAME reexam PATIENT DATE BYTE
**                                                deletes that exam and adds it again with BYTE
**   note_peer DIR LOGIN NAME unexam PATIENT DATE -
**                                                deletes that exam
** LOGIN and NAME are the suite user the record database is told of. Exit codes: 1 usage,
** 2 database, 3 the hold was refused or the record could not be read or written.
*/
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kdb.h"

namespace {

std::vector<unsigned char> Hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
  return bytes;
}

void Put32(unsigned char* at, long value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(static_cast<unsigned long>(value) >> (8 * i));
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int Hold(const std::string& dir, KDB_SESSION s, short file, const std::string& keyHex) {
  const std::vector<unsigned char> key = Hex(keyHex);
  if (!KDB_TakeEditHold(s, file, key.data(), static_cast<short>(key.size()))) return 3;
  if (std::FILE* f = std::fopen((dir + "\\peer.ready").c_str(), "w")) std::fclose(f);
  while (!Exists(dir + "\\peer.release")) Sleep(50);
  KDB_ReleaseEditHold(s, file, key.data(), static_cast<short>(key.size()));
  return 0;
}

/* What the peer does to the record it finds: store over it, delete it and add another under
** the same key, or delete it. */
enum class Act { kStore, kReplace, kDelete };

Act ActOf(const std::string& command) {
  return command.rfind("re", 0) == 0 ? Act::kReplace
                                     : command.rfind("un", 0) == 0 ? Act::kDelete : Act::kStore;
}

int Note(KDB_SESSION s, long patient, long date, const std::string& text, Act act) {
  KDB_HANDLE h = KDB_OpenFile(s, 44);
  if (!h || !KDB_LKISAM(s, 2)) return 2;
  unsigned char key[13] = {6};
  Put32(key + 1, patient);
  Put32(key + 5, date);
  std::vector<unsigned char> record(10 + (text.size() + 1 > 26 ? text.size() + 1 : 26) + 2, 0);
  unsigned char fixed[64] = {};
  const bool found = KDB_FindRec(h, 45, key, fixed) != 0;
  record[0] = 6;
  Put32(&record[2], patient);
  Put32(&record[6], date);
  std::memcpy(&record[10], text.c_str(), text.size());
  short ok = 0;
  if (act == Act::kStore) ok = found ? KDB_WriteRec(h, record.data()) : KDB_AddRec(h, record.data());
  else if (found) ok = KDB_DeleteCurRec(h) && (act == Act::kDelete || KDB_AddRec(h, record.data()));
  KDB_CloseFile(h);
  return ok ? 0 : 3;
}

int Exam(KDB_SESSION s, long patient, long date, int value, Act act) {
  KDB_HANDLE h = KDB_OpenFile(s, 113);
  if (!h || !KDB_LKISAM(s, 2)) return 2;
  unsigned char key[8], record[730] = {};
  Put32(key, patient);
  Put32(key + 4, date);
  if (!KDB_FindRec(h, 114, key, record)) return 3;
  record[100] = static_cast<unsigned char>(value);
  const short ok = act == Act::kStore ? KDB_WriteRec(h, record)
                   : KDB_DeleteCurRec(h) && (act == Act::kDelete || KDB_AddRec(h, record));
  KDB_CloseFile(h);
  return ok ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) return 1;
  const std::string dir = argv[1], command = argv[4];
  KDB_SetLoggedInUser(argv[2], argv[3]);
  if (KDB_InitDataBase(dir.c_str()) != 1) return 2;
  KDB_SESSION s = KDB_StartSession(1);
  if (!s) return 2;
  int result = 1;
  if (command == "hold" && argc == 7)
    result = Hold(dir, s, static_cast<short>(std::atoi(argv[5])), argv[6]);
  else if ((command == "note" || command == "renote" || command == "unnote") && argc == 8)
    result = Note(s, std::atol(argv[5]), std::atol(argv[6]), argv[7], ActOf(command));
  else if ((command == "exam" || command == "reexam" || command == "unexam") && argc == 8)
    result = Exam(s, std::atol(argv[5]), std::atol(argv[6]), std::atoi(argv[7]), ActOf(command));
  KDB_EndSession(s);
  return result;
}
