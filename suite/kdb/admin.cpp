/*
** admin.cpp - the administrative exports of kdb_admin.h: create, check, backup and restore,
** dictionary walk. What differs between the database file and a server is the folder's
** storage engine's (storage_engine.h); the check runs the same on both.
*/
#include <cstring>
#include <string>

#include "dictionary.h"
#include "engine.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "key_image.h"
#include "storage.h"
#include "storage_engine.h"

using namespace kdb;

namespace {

struct Reporter {
  KDBA_REPORT report;
  void* context;
  long problems = 0;
  void Line(const std::string& text) {
    ++problems;
    if (report) report(context, text.c_str());
  }
};

void ForwardLine(void* context, const char* line) {
  Reporter* r = static_cast<Reporter*>(context);
  if (r->report) r->report(r->context, line);
}

std::string Describe(const FileDef& f) {
  std::string s = std::to_string(f.fixedSize) + (f.variable ? " variable " : " fixed ") +
                  std::to_string(f.textOffset) + " " + std::to_string(f.recnoOffset);
  for (const IndexDef& x : f.indexes) {
    s += " [" + std::to_string(x.number) + (x.unique ? " u" : " d");
    for (const SegmentDef& g : x.segments)
      s += " " + std::to_string(g.offset) + ":" + std::to_string(g.width) + ":" +
           std::to_string(int(g.type));
    s += "]";
  }
  return s;
}

void CompareDictionaries(const std::vector<FileDef>& stored, Reporter& r) {
  for (const FileDef& want : SuiteDictionary()) {
    const FileDef* have = nullptr;
    for (const FileDef& f : stored)
      if (f.number == want.number) have = &f;
    if (!have)
      r.Line("dictionary: data file " + std::to_string(want.number) + " is missing");
    else if (Describe(*have) != Describe(want))
      r.Line("dictionary: data file " + std::to_string(want.number) + " differs from the suite's");
  }
  for (const FileDef& f : stored) {
    bool known = false;
    for (const FileDef& want : SuiteDictionary()) known = known || want.number == f.number;
    if (!known) r.Line("dictionary: data file " + std::to_string(f.number) + " is not the suite's");
  }
}

/* Every record's size and key entries, and each index's entry count. */
int CheckRecords(Store& store, const FileDef& f, Reporter& r, long* counted) {
  constexpr long kMaxLinesPerFile = 20;
  long lines = 0;
  auto problem = [&](const std::string& text) {
    if (lines++ < kMaxLinesPerFile) r.Line(text);
    else ++r.problems;
  };
  std::string where = "data file " + std::to_string(f.number);
  Found found;
  int64_t from = 0, records = 0;
  uint8_t key[kMaxKey];
  for (;;) {
    int e = store.Step(f, true, from, &found);
    if (e == KDB_ERR_NOT_FOUND) break;
    if (e) return e;
    from = found.recno;
    ++records;
    ++*counted;
    std::string rw = where + ", record " + std::to_string(found.recno);
    int size = int(found.record.size());
    if (f.variable ? size < f.fixedSize : size != f.fixedSize) {
      problem(rw + ": " + std::to_string(size) + " bytes, expected " + std::to_string(f.fixedSize));
      continue;
    }
    if (f.recnoOffset >= 0) {
      const uint8_t* p = found.record.data() + f.recnoOffset;
      int64_t n = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
      if (n != found.recno) problem(rw + ": record number field holds " + std::to_string(n));
    }
    for (const IndexDef& x : f.indexes) {
      KeyFromRecord(x, found.record.data(), key);
      bool has = false;
      if (int e2 = store.HasEntry(x, key, found.recno, &has)) return e2;
      if (!has) problem(rw + ": no entry in index " + std::to_string(x.number));
    }
  }
  for (const IndexDef& x : f.indexes) {
    int64_t entries = 0;
    if (int e = store.CountEntries(x, &entries)) return e;
    if (entries != records)
      problem(where + ", index " + std::to_string(x.number) + ": " + std::to_string(entries) +
              " entries for " + std::to_string(records) + " records");
  }
  return 0;
}

void Copy(char* out, size_t size, const char* text) {
  std::strncpy(out, text, size - 1);
  out[size - 1] = 0;
}

const FileDef* SuiteFile(short number) {
  for (const FileDef& f : SuiteDictionary())
    if (f.number == number) return &f;
  return nullptr;
}

const IndexDef* SuiteIndex(short number) {
  for (const FileDef& f : SuiteDictionary())
    for (const IndexDef& x : f.indexes)
      if (x.number == number) return &x;
  return nullptr;
}

/* The whole check of the database `engine` serves; `records` receives the records scanned. */
int CheckDatabase(StorageEngine& engine, KDBA_REPORT report, void* context, long* problems,
                  long* records) {
  if (problems) *problems = 0;
  *records = 0;
  std::vector<FileDef> stored;
  std::unique_ptr<Store> store;
  std::string damage;
  if (int e = engine.LoadDictionary(&stored, &damage)) return e;
  if (int e = engine.OpenStore(&store)) return e;
  Reporter r{report, context};
  if (!damage.empty()) r.Line(damage);
  Reporter forward{report, context};
  if (int e = store->CheckIntegrity(ForwardLine, &forward, &r.problems)) return e;
  CompareDictionaries(stored, r);
  /* One snapshot for the whole scan: consistent counts, and no read transaction per query. */
  if (int e = store->BeginRead()) return e;
  for (const FileDef& f : stored) {
    if (int e = CheckRecords(*store, f, r, records)) {
      store->EndRead();
      return e;
    }
  }
  store->EndRead();
  if (problems) *problems = r.problems;
  return 0;
}

void Give(long* problems, long found, long* records, long counted) {
  if (problems) *problems = found;
  if (records) *records = counted;
}
void Zero(long* problems, long* records) { Give(problems, 0, records, 0); }

}  // namespace

extern "C" {

short WINAPI KDBA_CreateDatabase(const char* dir) {
  try {
    if (!dir || !*dir) return KDB_ERR_ARGUMENT;
    /* A new practice starts on the database file; a server's is made by
    ** KDBA_CreateServerDatabase. */
    return short(EngineOfKind(EngineKind::kFile, TrimDirectory(dir))->Create(SuiteDictionary()));
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

short WINAPI KDBA_CheckDatabase(const char* dir, KDBA_REPORT report, void* context,
                                long* problems) {
  try {
    if (problems) *problems = 0;
    if (!dir || !*dir) return KDB_ERR_ARGUMENT;
    long records = 0;
    std::unique_ptr<StorageEngine> engine;
    if (int e = FolderEngine(TrimDirectory(dir), &engine)) return short(e);
    return short(CheckDatabase(*engine, report, context, problems, &records));
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

short WINAPI KDBA_BackupDatabase(const char* dir, const char* file, KDBA_PROGRESS progress,
                                 KDBA_REPORT report, void* context, long* problems,
                                 long* records) {
  try {
    Zero(problems, records);
    if (!dir || !*dir || !file || !*file) return KDB_ERR_ARGUMENT;
    std::unique_ptr<StorageEngine> engine;
    if (int e = FolderEngine(TrimDirectory(dir), &engine)) return short(e);
    long found = 0, counted = 0;
    auto check = [&](StorageEngine& copy, bool*) {
      int e = CheckDatabase(copy, report, context, &found, &counted);
      if (e == KDB_ERR_DAMAGED) {
        /* The copy is made; the check could not read through it: that is damage found. */
        if (report) report(context, "the check stopped at storage it cannot read: the database is damaged");
        ++found;
        e = 0;
      }
      return e;
    };
    std::string damage;
    int e = engine->BackupTo(AnsiToUtf8(file), progress, context, check, &damage);
    if (!e && !damage.empty()) {
      /* The copy has what the database holds; what its log lost is lost in the copy too. */
      if (report) report(context, damage.c_str());
      ++found;
    }
    Give(problems, found, records, counted);
    return short(e);
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

short WINAPI KDBA_RestoreBackup(const char* file, const char* dir, KDBA_PROGRESS progress,
                                KDBA_REPORT report, void* context, long* problems,
                                long* records) {
  try {
    Zero(problems, records);
    if (!dir || !*dir || !file || !*file) return KDB_ERR_ARGUMENT;
    std::unique_ptr<StorageEngine> engine;
    if (int e = FolderEngine(TrimDirectory(dir), &engine)) return short(e);
    long found = 0, counted = 0;
    auto check = [&](StorageEngine& copy, bool* sound) {
      int e = CheckDatabase(copy, report, context, &found, &counted);
      Give(problems, found, records, counted);
      *sound = found == 0;
      return e;
    };
    return short(engine->RestoreFrom(AnsiToUtf8(file), progress, context, check));
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

short WINAPI KDBA_FileCount(void) {
  try {
    return short(SuiteDictionary().size());
  } catch (...) {
    return 0; /* the dictionary could not be built (out of memory) */
  }
}

short WINAPI KDBA_GetFile(short position, KDBA_FILE* out) {
  if (KDBA_FileCount() == 0) return 0;
  const auto& d = SuiteDictionary();
  if (!out || position < 0 || position >= short(d.size())) return 0;
  const FileDef& f = d[size_t(position)];
  *out = KDBA_FILE{};
  out->number = short(f.number);
  out->variable = f.variable ? 1 : 0;
  out->fixedSize = f.fixedSize;
  out->textOffset = short(f.textOffset);
  out->recnoOffset = short(f.recnoOffset);
  out->indexCount = short(f.indexes.size());
  Copy(out->name, sizeof out->name, f.name);
  out->kept = f.kept ? 1 : 0;
  return 1;
}

short WINAPI KDBA_GetIndex(short file, short position, KDBA_INDEX* out) {
  if (KDBA_FileCount() == 0) return 0;
  const FileDef* f = SuiteFile(file);
  if (!out || !f || position < 0 || position >= short(f->indexes.size())) return 0;
  const IndexDef& x = f->indexes[size_t(position)];
  *out = KDBA_INDEX{};
  out->number = short(x.number);
  out->file = short(f->number);
  out->unique = x.unique ? 1 : 0;
  out->keyLength = short(KeyLength(x));
  out->segmentCount = short(x.segments.size());
  Copy(out->name, sizeof out->name, x.name);
  return 1;
}

short WINAPI KDBA_GetSegment(short index, short position, KDBA_SEGMENT* out) {
  if (KDBA_FileCount() == 0) return 0;
  const IndexDef* x = SuiteIndex(index);
  if (!out || !x || position < 0 || position >= short(x->segments.size())) return 0;
  const SegmentDef& s = x->segments[size_t(position)];
  out->offset = short(s.offset);
  out->width = short(s.width);
  out->type = short(s.type);
  return 1;
}

}  // extern "C"
