/*
** kdb_snapshot_peer.cpp - the other process of the read-snapshot tests: it writes the notes of
** patient 1 (data file 44, note type 70, one note per date) while the test reads them.
**
**   kdb_snapshot_peer DIR EVENTS MODE ROUNDS
**       ROUNDS times: waits for the event "EVENTS.go", does MODE to the note of date 2 (round
**       k: text "round k"), then sets "EVENTS.done". MODE is
**         rewrite       a rewrite through the library (the library tells the other processes)
**         raw-rewrite   the same rewrite straight into the database file with SQLite, as a
**                       program outside the library would (nobody is told)
**         delete        deletes the note of date k through the library
**         raw-delete    deletes the note of date k with SQLite, record and index entry
**         walk-change   through the library, deletes the note of date 100 and adds a second
**                       note of date 120 with the text "added"
**         code          rewrites procedure code 2 (data file 1) through the library: its code
**                       text (offset 0) becomes "LIB k"
**         raw-code      the same straight into the database, nobody told: "RAW k"
**       On the server engine (TORVANE_KDB_ENGINE=server) the raw modes write with SQL to the
**       server database the data folder's setting names, as a program outside the library
**       would.
**   kdb_snapshot_peer DIR steady TIMES SIZE
**       adds the note of date 9 with SIZE characters of text and rewrites it TIMES times, each
**       time with other characters throughout (the text of rewrite t starts with "t <t> ");
**       exit 0 when done.
**
** Exit codes: 0 done, 1 usage, 2 database, 3 no "go" within a minute, 4 a call failed.
*/
#include <sqlite3.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "kdb.h"
#include "kdb_engine.h"

namespace {

constexpr unsigned char kType = 70;
constexpr int kFixed = 36, kText = 10;

/* A note image of patient 1: the fixed part, then the text up to its zero byte. */
std::string NoteImage(long date, const std::string& text) {
  std::string r(kText + (text.size() + 1 > 26 ? text.size() + 1 : 26), '\0');
  r[0] = char(kType);
  r[2] = 1;
  std::memcpy(&r[6], &date, 4);
  std::memcpy(&r[kText], text.data(), text.size());
  return r;
}

/* Finds the note of `date` through the library: its position, 0 when there is none. */
long FindNote(KDB_HANDLE notes, long date) {
  unsigned char key[13] = {kType, 1, 0, 0, 0};
  std::memcpy(key + 5, &date, 4);
  unsigned char fixed[kFixed];
  return KDB_FindRec(notes, 45, key, fixed) ? KDB_GetFilePos(notes) : 0;
}

/* SQLite straight on the database file: runs `sql` with the record number bound (and the
** record image, for a rewrite). */
bool Raw(const std::string& dir, const char* sql, long recno, const std::string* image) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2((dir + "\\pellora.db").c_str(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK;
  sqlite3_busy_timeout(db, 3000);
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_int64(st, 1, recno);
    if (image) sqlite3_bind_blob(st, 2, image->data(), int(image->size()), SQLITE_STATIC);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

/* The server database the data folder's setting names. */
std::string ServerDatabaseOf(const std::string& dir) {
  char text[512] = {0};
  GetPrivateProfileStringA("DATABASE", "Connection", "", text, sizeof text,
                           (dir + "\\PELLORA.INI").c_str());
  const std::string c = text;
  const size_t at = c.find("Database=");
  return at == std::string::npos ? "" : c.substr(at + 9, c.find(';', at) - at - 9);
}

/* The raw rewrite of record `recno` of data file `file` on the server, in SQL, or the deletion
** of note `recno` (no image). */
bool RawServer(const std::string& dir, long recno, const std::string* image, int file = 44) {
  const std::string db = ServerDatabaseOf(dir), n = std::to_string(recno);
  if (db.empty()) return false;
  if (!image)
    return ServerExec(db, "DELETE FROM x45 WHERE recno = " + n) &&
           ServerExec(db, "DELETE FROM d44 WHERE recno = " + n);
  std::string hex;
  char two[3];
  for (unsigned char c : *image) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  return ServerExec(db, "UPDATE d" + std::to_string(file) + " SET rec = '\\x" + hex +
                            "'::bytea WHERE recno = " + n);
}

int Rounds(const std::string& dir, const std::string& events, const std::string& mode,
           int rounds) {
  HANDLE go = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, (events + ".go").c_str());
  HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, (events + ".done").c_str());
  if (!go || !done) return 1;
  if (KDB_InitDataBase(dir.c_str()) != 1) return 2;
  KDB_SESSION s = KDB_StartSession(1);
  KDB_HANDLE notes = s ? KDB_OpenFile(s, 44) : 0;
  KDB_HANDLE codes = s ? KDB_OpenFile(s, 1) : 0;
  if (!notes || !codes) return 2;
  for (int k = 1; k <= rounds; ++k) {
    if (WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) return 3;
    bool ok = false;
    if (mode == "rewrite" || mode == "raw-rewrite") {
      std::string image = NoteImage(2, "round " + std::to_string(k));
      long position = FindNote(notes, 2);
      if (mode == "rewrite") ok = position && KDB_WriteRec(notes, image.data());
      else if (ServerRun()) ok = position && RawServer(dir, position, &image);
      else ok = position && Raw(dir, "UPDATE d44 SET rec = ?2 WHERE recno = ?1", position, &image);
    } else if (mode == "delete" || mode == "raw-delete") {
      long position = FindNote(notes, k);
      if (mode == "delete") ok = position && KDB_DeleteCurRec(notes);
      else if (ServerRun()) ok = position && RawServer(dir, position, nullptr);
      else ok = position && Raw(dir, "DELETE FROM x45 WHERE recno = ?1", position, nullptr) &&
                Raw(dir, "DELETE FROM d44 WHERE recno = ?1", position, nullptr);
    } else if (mode == "code" || mode == "raw-code") {
      const long id = 2;
      std::string image(469, '\0');
      std::fill(image.begin(), image.begin() + 12, ' ');
      const std::string text = (mode == "code" ? "LIB " : "RAW ") + std::to_string(k);
      image.replace(0, text.size(), text);
      std::memcpy(&image[12], &id, 4);
      unsigned char fixed[469];
      const long position = KDB_FindRec(codes, 2, &id, fixed) ? KDB_GetFilePos(codes) : 0;
      if (mode == "code") ok = position && KDB_WriteRec(codes, image.data());
      else if (ServerRun()) ok = position && RawServer(dir, position, &image, 1);
      else ok = position && Raw(dir, "UPDATE d1 SET rec = ?2 WHERE recno = ?1", position, &image);
    } else if (mode == "walk-change") {
      std::string added = NoteImage(120, "added");
      ok = FindNote(notes, 100) && KDB_DeleteCurRec(notes) && KDB_AddRec(notes, &added[0]);
    }
    if (!ok) return 4;
    SetEvent(done);
  }
  KDB_EndSession(s);
  return 0;
}

int Steady(const std::string& dir, int times, int size) {
  if (KDB_InitDataBase(dir.c_str()) != 1) return 2;
  KDB_SESSION s = KDB_StartSession(1);
  KDB_HANDLE notes = s ? KDB_OpenFile(s, 44) : 0;
  if (!notes) return 2;
  std::string image = NoteImage(9, std::string(size_t(size), 'w'));
  if (!KDB_AddRec(notes, &image[0])) return 4;
  for (int t = 1; t <= times; ++t) {
    std::string head = "t " + std::to_string(t) + " ";
    image = NoteImage(9, head + std::string(size_t(size) - head.size(), char('a' + t % 26)));
    if (!KDB_WriteRec(notes, image.data())) return 4;
  }
  KDB_EndSession(s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[2]) == "steady")
    return Steady(argv[1], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc == 5) return Rounds(argv[1], argv[2], argv[3], std::atoi(argv[4]));
  std::fprintf(stderr, "usage: kdb_snapshot_peer DIR EVENTS MODE ROUNDS | DIR steady TIMES SIZE\n");
  return 1;
}
