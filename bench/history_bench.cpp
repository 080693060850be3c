/*
** history_bench.cpp - what keeping record history costs the writes: add, rewrite and delete
** through PLRDB32.dll on a kept data file beside the same shape unkept, sample for sample in
** one run.
**
**   history_bench [--samples N]
**
** On a fresh practice database in %TEMP%\history_bench_data, the benchmark gives the stored
** dictionary a copy of the notes file (44, index 45) and of the exams file (113, index 114)
** under numbers the suite's dictionary does not know (7044/7045, 7113/7114): the library keeps
** no history for them, and they are otherwise the same files. Each sample adds, rewrites and
** deletes one record in the kept file and in its copy, in alternation. Prints the medians in
** microseconds, kept beside unkept, and their ratio (target: at most 1.2).
*/
#include "bench_clock.h"

#include "kdb.h"
#include "kdb_admin.h"

#include <sqlite3.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, long detail) {
  std::fprintf(stderr, "history_bench: %s failed (%ld)\n", what, detail);
  std::exit(4);
}

/* Adds data file `copy` (index `copy + 1`) to the stored dictionary as a copy of `file`. */
void AddUnkeptCopy(sqlite3* db, int file, int index, int copy) {
  const std::string f = std::to_string(file), x = std::to_string(index), c = std::to_string(copy),
                    cx = std::to_string(copy + 1);
  const std::string sql =
      "INSERT INTO kdb_files SELECT " + c + ", name || ', unkept copy', fixed_size, variable,"
      " text_offset, recno_offset FROM kdb_files WHERE number = " + f + ";"
      "INSERT INTO kdb_indexes SELECT " + cx + ", " + c + ", name, is_unique FROM kdb_indexes"
      " WHERE number = " + x + ";"
      "INSERT INTO kdb_segments SELECT " + cx + ", seq, offset, width, type FROM kdb_segments"
      " WHERE idx = " + x + ";"
      "CREATE TABLE d" + c + " (recno INTEGER PRIMARY KEY AUTOINCREMENT, rec BLOB NOT NULL);"
      "CREATE TABLE x" + cx + " (key BLOB NOT NULL, recno INTEGER NOT NULL,"
      " PRIMARY KEY (key, recno)) WITHOUT ROWID;";
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "history_bench: %s\n", error ? error : "?");
    std::exit(4);
  }
}

std::string MakeDatabase() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string dir = std::string(temp) + "history_bench_data";
  CreateDirectoryA(dir.c_str(), nullptr);
  for (const char* tail : {"", "-wal", "-shm"}) DeleteFileA((dir + "\\pellora.db" + tail).c_str());
  if (short e = KDBA_CreateDatabase(dir.c_str())) Fail("create", e);
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "\\pellora.db").c_str(), &db) != SQLITE_OK) Fail("open", 0);
  AddUnkeptCopy(db, 44, 45, 7044);
  AddUnkeptCopy(db, 113, 114, 7113);
  sqlite3_close(db);
  return dir;
}

/* One file's three writes, timed per sample. */
struct Writes {
  using Image = std::vector<uint8_t> (*)(int sample, char mark);
  Writes(const char* n, short f, Image i) : name(n), file(f), image(i) {}
  const char* name;
  short file;
  Image image;
  KDB_HANDLE handle = 0;
  std::vector<double> add, rewrite, remove;

  void Sample(int i) {
    std::vector<uint8_t> first = image(i, 'a'), second = image(i, 'b');
    double t0 = Now();
    if (!KDB_AddRec(handle, first.data())) Fail("add", i);
    double t1 = Now();
    if (!KDB_WriteRec(handle, second.data())) Fail("rewrite", i);
    double t2 = Now();
    if (!KDB_DeleteCurRec(handle)) Fail("delete", i);
    double t3 = Now();
    add.push_back(t1 - t0);
    rewrite.push_back(t2 - t1);
    remove.push_back(t3 - t2);
  }
};

/* A note of one patient per sample, its text a typical clinical entry's length. */
std::vector<uint8_t> NoteImage(int sample, char mark) {
  std::string text = "Tooth " + std::to_string(sample % 32 + 1) + ": composite filling, 2 surfaces; ";
  text.append(200, mark);
  std::vector<uint8_t> r(10 + text.size() + 1, 0);
  r[0] = 6;
  std::memcpy(&r[2], &sample, 4);
  std::memcpy(&r[10], text.data(), text.size());
  return r;
}

/* An exam record (730 bytes) of one patient per sample. */
std::vector<uint8_t> ExamImage(int sample, char mark) {
  std::vector<uint8_t> r(730, 0);
  std::memcpy(&r[2], &sample, 4);
  r[100] = uint8_t(mark);
  return r;
}

void Row(const char* name, const std::vector<double>& kept, const std::vector<double>& unkept) {
  const double k = Median(kept), u = Median(unkept);
  std::printf("  %-16s %10.1f %10.1f %8.2f %s\n", name, k, u, u > 0 ? k / u : 0,
              u > 0 && k / u <= 1.2 ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 300;
  if (argc == 3 && !std::strcmp(argv[1], "--samples")) samples = std::atoi(argv[2]);
  if (samples <= 0 || (argc != 1 && argc != 3)) {
    std::fprintf(stderr, "usage: history_bench [--samples N]\n");
    return 1;
  }
  const std::string dir = MakeDatabase();
  if (KDB_InitDataBase(dir.c_str()) != 1) Fail("init", 0);
  const KDB_SESSION s = KDB_StartSession(1);
  if (!s) Fail("session", 0);
  Writes files[] = {{"notes", 44, NoteImage},
                    {"notes", 7044, NoteImage},
                    {"exams", 113, ExamImage},
                    {"exams", 7113, ExamImage}};
  for (Writes& w : files)
    if (!(w.handle = KDB_OpenFile(s, w.file))) Fail("open file", w.file);
  for (int i = 0; i < samples; ++i)
    for (Writes& w : files) w.Sample(i);
  std::printf("history_bench: %d samples, medians in microseconds, kept beside unkept\n",
              samples);
  std::printf("  %-16s %10s %10s %8s\n", "write", "kept", "unkept", "ratio");
  for (int p = 0; p < 4; p += 2) {
    const Writes &k = files[p], &u = files[p + 1];
    Row((std::string(k.name) + " add").c_str(), k.add, u.add);
    Row((std::string(k.name) + " rewrite").c_str(), k.rewrite, u.rewrite);
    Row((std::string(k.name) + " delete").c_str(), k.remove, u.remove);
  }
  for (Writes& w : files) KDB_CloseFile(w.handle);
  KDB_EndSession(s);
  return 0;
}
