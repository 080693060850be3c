/*
** copy.cpp - KDBA_CopyToServer (kdb_admin.h): a practice's database file moved to a server
** database, record by record under the same record numbers, and then compared record by
** record and index by index with what arrived.
** The record history goes along unchanged, every version under its number, and is compared
** in the same way. The copy is of two engines, the folder's file and the new server database,
** each asked of the factory by its kind (storage_engine.h).
*/
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "key_image.h"
#include "storage.h"
#include "storage_engine.h"

using namespace kdb;

namespace {

struct Problems {
  KDBA_REPORT report;
  void* context;
  long count = 0;
  void Line(const std::string& text) {
    ++count;
    if (report) report(context, text.c_str());
  }
};

/* Copies the records of `f` (one transaction per file). */
int CopyFile(Store& from, Store& to, const FileDef& f, long* copied) {
  if (int e = to.Begin()) return e;
  Found row;
  uint8_t key[kMaxKey];
  int64_t at = 0;
  int e;
  while (!(e = from.Step(f, true, at, &row))) {
    at = row.recno;
    e = to.InsertAt(f, row.recno, row.record.data(), int(row.record.size()));
    for (const IndexDef& x : f.indexes) {
      if (e) break;
      KeyFromRecord(x, row.record.data(), key);
      e = to.AddKey(x, key, row.recno);
    }
    if (e) break;
    ++*copied;
  }
  /* Numbers of deleted records stay used: the server never gives them again. */
  int64_t last = 0;
  if (e == KDB_ERR_NOT_FOUND) e = from.LastNumber(f, &last);
  if (!e) e = to.ReserveNumbers(f, last);
  if (e) {
    to.Rollback();
    return e;
  }
  return to.Commit();
}

/* Whether every record of `f` arrived unchanged and every index holds as many entries. */
int Compare(Store& from, Store& to, const FileDef& f, Problems& p) {
  std::string where = "data file " + std::to_string(f.number) + " (" + f.name + ")";
  int64_t a = 0, b = 0;
  if (int e = from.CountRecords(f, &a)) return e;
  if (int e = to.CountRecords(f, &b)) return e;
  if (a != b) p.Line(where + ": " + std::to_string(b) + " of " + std::to_string(a) + " records arrived");
  Found row;
  Bytes there;
  int64_t at = 0;
  int e;
  while (!(e = from.Step(f, true, at, &row))) {
    at = row.recno;
    int r = to.Read(f, row.recno, &there);
    if (r == KDB_ERR_NOT_FOUND || (!r && there != row.record))
      p.Line(where + ": record " + std::to_string(row.recno) + (r ? " is missing" : " differs"));
    else if (r)
      return r;
  }
  if (e != KDB_ERR_NOT_FOUND) return e;
  for (const IndexDef& x : f.indexes) {
    if (int e2 = from.CountEntries(x, &a)) return e2;
    if (int e2 = to.CountEntries(x, &b)) return e2;
    if (a != b)
      p.Line(where + ", index " + std::to_string(x.number) + ": " + std::to_string(b) + " of " +
             std::to_string(a) + " entries arrived");
  }
  return 0;
}

/* A walk of the source's history (ListVersions) doing one thing per version to the target;
** the first error stops it. */
struct HistoryWalk {
  Store& to;
  Problems* problems;  /* comparing; null: copying */
  int64_t seen = 0;
  int error = 0;
  static bool Each(void* context, const Version& v) {
    auto* w = static_cast<HistoryWalk*>(context);
    ++w->seen;
    w->error = w->problems ? w->Check(v) : w->to.KeepAt(v);
    return w->error == 0;
  }
  int Check(const Version& v) {
    Version there;
    int r = to.ReadVersion(v.version, &there);
    if (r && r != KDB_ERR_NOT_FOUND) return r;
    bool same = !r && there.file == v.file && there.recno == v.recno && there.change == v.change &&
                there.time == v.time && there.workstation == v.workstation &&
                there.windowsUser == v.windowsUser && there.login == v.login &&
                there.userName == v.userName && there.program == v.program &&
                there.before == v.before && there.chain == v.chain;
    if (!same)
      problems->Line("history: version " + std::to_string(v.version) +
                     (r ? " is missing" : " differs"));
    return 0;
  }
};

/* The access log's entries as a store gives them. */
int AccessEntries(Store& store, std::vector<Version>* out) {
  return store.ListChain(Chain::kAccess, [](void* c, const Version& v) {
    static_cast<std::vector<Version>*>(c)->push_back(v);
    return true;
  }, out);
}

/* Copies every version of the history and every entry of the access log, each with its hash
** (one transaction): the copy's chains are the file's. */
int CopyHistory(Store& from, Store& to) {
  if (int e = to.Begin()) return e;
  HistoryWalk w{to, nullptr};
  int e = from.ListVersions(0, -1, HistoryWalk::Each, &w);
  if (!e) e = w.error;
  std::vector<Version> entries;
  if (!e) e = AccessEntries(from, &entries);
  for (const Version& v : entries)
    if (!e) e = to.LogAccessAt(v);
  if (e) {
    to.Rollback();
    return e;
  }
  return to.Commit();
}

/* Whether every version arrived unchanged and no other is there. */
int CompareHistory(Store& from, Store& to, Problems& p) {
  HistoryWalk w{to, &p};
  if (int e = from.ListVersions(0, -1, HistoryWalk::Each, &w)) return e;
  if (w.error) return w.error;
  int64_t there = 0;
  if (int e = to.CountVersions(&there)) return e;
  if (there != w.seen)
    p.Line("history: " + std::to_string(there) + " of " + std::to_string(w.seen) +
           " versions arrived");
  std::vector<Version> sent, arrived;
  if (int e = AccessEntries(from, &sent)) return e;
  if (int e = AccessEntries(to, &arrived)) return e;
  auto same = [](const Version& a, const Version& b) {
    return a.version == b.version && a.recno == b.recno && a.time == b.time &&
           a.workstation == b.workstation && a.windowsUser == b.windowsUser &&
           a.login == b.login && a.userName == b.userName && a.program == b.program &&
           a.chain == b.chain;
  };
  if (sent.size() != arrived.size() || !std::equal(sent.begin(), sent.end(), arrived.begin(), same))
    p.Line("access log: " + std::to_string(arrived.size()) + " of " + std::to_string(sent.size()) +
           " entries arrived unchanged");
  return 0;
}

}  // namespace

extern "C" short WINAPI KDBA_CopyToServerWithPassword(const char* fromDir, const char* toDir,
                                                      const char* connection,
                                                      const char* password, KDBA_REPORT report,
                                                      void* context, long* copied) {
  try {
    if (copied) *copied = 0;
    if (!fromDir || !*fromDir || !toDir || !*toDir) return KDB_ERR_ARGUMENT;
    std::unique_ptr<StorageEngine> file, server;
    if (int e = FolderEngineOf(TrimDirectory(fromDir), EngineKind::kFile, &file)) return short(e);
    std::vector<FileDef> files;
    if (int e = file->LoadDictionary(&files)) return short(e);
    std::unique_ptr<Store> source, target;
    if (int e = file->OpenStore(&source)) return short(e);
    if (short e = KDBA_CreateServerDatabaseWithPassword(toDir, connection, password)) return e;
    /* The new folder's setting names the server now. */
    if (int e = FolderEngineOf(TrimDirectory(toDir), EngineKind::kServer, &server)) return short(e);
    if (int e = server->OpenStore(&target)) return short(e);
    /* One snapshot of the file for the copy and the comparison alike. */
    if (int e = source->BeginRead()) return short(e);
    long n = 0;
    Problems p{report, context};
    int e = 0;
    for (const FileDef& f : files)
      if (!e) e = CopyFile(*source, *target, f, &n);
    if (!e) e = CopyHistory(*source, *target);
    for (const FileDef& f : files)
      if (!e) e = Compare(*source, *target, f, p);
    if (!e) e = CompareHistory(*source, *target, p);
    source->EndRead();
    if (copied) *copied = n;
    if (e) return short(e);
    return p.count ? short(KDB_ERR_DAMAGED) : short(0);
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

extern "C" short WINAPI KDBA_CopyToServer(const char* fromDir, const char* toDir,
                                          const char* connection, KDBA_REPORT report,
                                          void* context, long* copied) {
  short e = KDBA_CopyToServerWithPassword(fromDir, toDir, connection, nullptr, report, context, copied);
  return e == KDBA_SERVER_HAS_TABLES ? short(KDB_ERR_EXISTS) : e;
}
