/*
** history_bench.cpp - what keeping record history costs the writes: add, rewrite and delete
** through PLRDB32.dll on a kept data file beside the same shape unkept, sample for sample in
** one run, on the database file and, given a server, on the server too.
**
**   history_bench [--samples N] [--server CONNECTION]
**
** On a fresh practice database in %TEMP%\history_bench_data (and one made with CONNECTION, an
** empty server database named by ODBC keywords without a password, for the folder
** %TEMP%\history_bench_server), the benchmark gives the stored dictionary a copy of the notes
** file (44, index 45) and of the exams file (113, index 114) under numbers the suite's
** dictionary does not know (7044/7045, 7113/7114): the library keeps no history for them, and
** they are otherwise the same files. On the server the copies are made by the library's own
** code for a data file's dictionary rows and tables (server_files.h). Each sample adds,
** rewrites and deletes one record in the kept file and in its copy, in alternation. Prints the
** medians in microseconds, kept beside unkept, and their ratio (target: at most 1.2), per
** engine side by side.
*/
#include "bench_clock.h"

#include "dictionary.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "odbc_connection.h"
#include "server_files.h"

#include <sqlite3.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

/* A fresh, empty data folder %TEMP%\<name>. */
std::string FreshFolder(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string dir = std::string(temp) + name;
  CreateDirectoryA(dir.c_str(), nullptr);
  for (const char* file : {"pellora.db", "pellora.db-wal", "pellora.db-shm", "PELLORA.INI"})
    DeleteFileA((dir + "\\" + file).c_str());
  return dir;
}

std::string MakeFileDatabase() {
  const std::string dir = FreshFolder("history_bench_data");
  if (short e = KDBA_CreateDatabase(dir.c_str())) Fail("create", e);
  sqlite3* db = nullptr;
  if (sqlite3_open((dir + "\\pellora.db").c_str(), &db) != SQLITE_OK) Fail("open", 0);
  AddUnkeptCopy(db, 44, 45, 7044);
  AddUnkeptCopy(db, 113, 114, 7113);
  sqlite3_close(db);
  return dir;
}

/* The suite's data file `file` under number `copy` (its index `copy + 1`), named as a copy. */
kdb::FileDef UnkeptCopy(int file, int copy) {
  static std::vector<std::unique_ptr<std::string>> names;
  for (const kdb::FileDef& f : kdb::SuiteDictionary())
    if (f.number == file && f.indexes.size() == 1) {
      kdb::FileDef c = f;
      names.emplace_back(new std::string(std::string(f.name) + ", unkept copy"));
      c.number = copy;
      c.name = names.back()->c_str();
      c.kept = false;
      c.indexes[0].number = copy + 1;
      return c;
    }
  Fail("the dictionary's file", file);
}

/* A practice on the server database `connection`, its stored dictionary given the copies. */
std::string MakeServerDatabase(const std::string& connection) {
  const std::string dir = FreshFolder("history_bench_server");
  if (short e = KDBA_CreateServerDatabase(dir.c_str(), connection.c_str()))
    Fail("create on the server (an empty server database?)", e);
  kdb::OdbcConnection c;
  int e = c.Connect(connection);
  if (!e) e = c.Autocommit(false);
  if (!e) e = kdb::AddServerFiles(c, {UnkeptCopy(44, 7044), UnkeptCopy(113, 7113)});
  if (!e) e = c.End(true);
  if (e) Fail("adding the copies on the server", e);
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

/* The four files' writes on the practice in `dir`, `samples` of each. */
struct Engine {
  const char* name;
  std::vector<Writes> files{{"notes", 44, NoteImage},
                            {"notes", 7044, NoteImage},
                            {"exams", 113, ExamImage},
                            {"exams", 7113, ExamImage}};

  void Run(const std::string& dir, int samples) {
    if (KDB_InitDataBase(dir.c_str()) != 1) Fail("init", 0);
    const KDB_SESSION s = KDB_StartSession(1);
    if (!s) Fail("session", 0);
    for (Writes& w : files)
      if (!(w.handle = KDB_OpenFile(s, w.file))) Fail("open file", w.file);
    for (int i = 0; i < samples; ++i)
      for (Writes& w : files) w.Sample(i);
    for (Writes& w : files) KDB_CloseFile(w.handle);
    KDB_EndSession(s);
  }
};

/* One write's medians, kept beside unkept and their ratio, for each engine measured. */
void Row(const std::string& name, const std::vector<const std::vector<double>*>& kept,
         const std::vector<const std::vector<double>*>& unkept) {
  std::printf("  %-16s", name.c_str());
  for (size_t e = 0; e < kept.size(); ++e) {
    const double k = Median(*kept[e]), u = Median(*unkept[e]);
    std::printf(" %10.1f %10.1f %6.2f %-4s", k, u, u > 0 ? k / u : 0,
                u > 0 && k / u <= 1.2 ? "ok" : "OVER");
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 300;
  std::string server;
  bool usage = false;
  for (int i = 1; i < argc && !usage; i += 2) {
    if (i + 1 >= argc) usage = true;
    else if (!std::strcmp(argv[i], "--samples")) samples = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--server")) server = argv[i + 1];
    else usage = true;
  }
  if (usage || samples <= 0) {
    std::fprintf(stderr, "usage: history_bench [--samples N] [--server CONNECTION]\n");
    return 1;
  }
  std::vector<Engine> engines{{"file"}};
  engines.back().Run(MakeFileDatabase(), samples);
  if (!server.empty()) {
    engines.push_back({"server"});
    engines.back().Run(MakeServerDatabase(server), samples);
  }
  std::printf("history_bench: %d samples, medians in microseconds, kept beside unkept\n",
              samples);
  std::printf("  %-16s", "");
  for (const Engine& e : engines) std::printf(" %-33s", e.name);
  std::printf("\n  %-16s", "write");
  for (size_t e = 0; e < engines.size(); ++e)
    std::printf(" %10s %10s %6s %-4s", "kept", "unkept", "ratio", "");
  std::printf("\n");
  for (int p = 0; p < 4; p += 2) {
    std::vector<const std::vector<double>*> ka, ua, kr, ur, kd, ud;
    for (const Engine& e : engines) {
      const Writes &k = e.files[size_t(p)], &u = e.files[size_t(p) + 1];
      ka.push_back(&k.add), ua.push_back(&u.add);
      kr.push_back(&k.rewrite), ur.push_back(&u.rewrite);
      kd.push_back(&k.remove), ud.push_back(&u.remove);
    }
    const std::string name = engines[0].files[size_t(p)].name;
    Row(name + " add", ka, ua);
    Row(name + " rewrite", kr, ur);
    Row(name + " delete", kd, ud);
  }
  return 0;
}
