/* bench_raw.cpp - see bench_raw.h. */
#include "bench_raw.h"

#include <cstdio>
#include <cstring>

namespace {

/* Key image of a signed 32-bit segment: big-endian with the sign bit flipped. */
void PutKey32(uint8_t* out, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value) ^ 0x80000000u;
  out[0] = u >> 24;
  out[1] = u >> 16;
  out[2] = u >> 8;
  out[3] = u;
}
int32_t GetKey32(const uint8_t* in) {
  const uint32_t u = (uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 |
                      uint32_t(in[3])) ^ 0x80000000u;
  return static_cast<int32_t>(u);
}
int32_t Field32(const uint8_t* record, int offset) {
  int32_t v;
  std::memcpy(&v, record + offset, 4);
  return v;
}

/* The key images of a history record in indexes 56 (patient, kind, date), 57 (transaction),
** 58 (account, date) and 63 (date), with their lengths. */
struct HistoryKeys {
  uint8_t image[4][9];
  int length[4];
};
HistoryKeys KeysOf(const uint8_t* r) {
  HistoryKeys k{};
  PutKey32(k.image[0], Field32(r, 2));
  k.image[0][4] = r[14];
  PutKey32(k.image[0] + 5, Field32(r, 16));
  k.length[0] = 9;
  PutKey32(k.image[1], Field32(r, 6));
  k.length[1] = 4;
  PutKey32(k.image[2], Field32(r, 10));
  PutKey32(k.image[2] + 4, Field32(r, 16));
  k.length[2] = 8;
  PutKey32(k.image[3], Field32(r, 16));
  k.length[3] = 4;
  return k;
}

/* The image of the index-56 key {patient, kind 0, date 0}: the patient's first entry. */
struct PatientKey {
  uint8_t image[9] = {};
  explicit PatientKey(int32_t patient) {
    PutKey32(image, patient);
    PutKey32(image + 5, 0);
  }
};

const uint8_t kTop[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

/* Steps a statement; on a row copies the blob of `column` into `record`. Resets it after. */
bool StepCopy(sqlite3_stmt* st, int column, uint8_t* record) {
  const bool row = sqlite3_step(st) == SQLITE_ROW;
  if (row) std::memcpy(record, sqlite3_column_blob(st, column), sqlite3_column_bytes(st, column));
  sqlite3_reset(st);
  return row;
}

/* The library's statements (storage_sqlite.cpp) on index 56. */
#define PICK "SELECT e.recno, r.rec FROM x56 AS e LEFT JOIN d55 AS r ON r.recno = e.recno WHERE "

}  // namespace

RawDatabase::~RawDatabase() {
  for (sqlite3_stmt* st : all_) sqlite3_finalize(st);
  if (db_) sqlite3_close(db_);
}

sqlite3_stmt* RawDatabase::Prepare(const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "kdb_bench: cannot prepare %s: %s\n", sql, sqlite3_errmsg(db_));
    failed_ = true;
    return nullptr;
  }
  all_.push_back(st);
  return st;
}

bool RawDatabase::Open(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "kdb_bench: cannot open %s\n", path.c_str());
    return false;
  }
  sqlite3_busy_timeout(db_, 3000);
  sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  find_ = Prepare("SELECT d.rec FROM x57 AS e JOIN d55 AS d ON d.recno = e.recno WHERE e.key = ?1");
  libFind_ = Prepare(
      "SELECT e.recno, r.rec FROM x57 AS e LEFT JOIN d55 AS r ON r.recno = e.recno WHERE "
      "e.key >= ?1 AND e.key < ?3 ORDER BY e.key, e.recno LIMIT 1");
  atOrAfter_ = Prepare("SELECT d.rec FROM x56 AS e JOIN d55 AS d ON d.recno = e.recno "
                       "WHERE e.key >= ?1 ORDER BY e.key, e.recno LIMIT 1");
  libAtOrAfter_ = Prepare(PICK "e.key >= ?1 AND e.key < ?3 ORDER BY e.key, e.recno LIMIT 1");
  position_ = Prepare("SELECT key, recno FROM x56 WHERE key >= ?1 ORDER BY key, recno LIMIT 1");
  next_ = Prepare("SELECT e.key, e.recno, d.rec FROM x56 AS e JOIN d55 AS d ON d.recno = e.recno "
                  "WHERE (e.key, e.recno) > (?1, ?2) ORDER BY e.key, e.recno LIMIT 1");
  libNext_ = Prepare(PICK "(e.key, e.recno) > (?1, ?2) AND e.key < ?3 "
                          "ORDER BY e.key, e.recno LIMIT 1");
  walk_ = Prepare("SELECT d.rec FROM x56 AS e JOIN d55 AS d ON d.recno = e.recno "
                  "WHERE e.key >= ?1 AND e.key < ?2 ORDER BY e.key, e.recno");
  libWalk_ = Prepare(PICK "e.key >= ?1 AND e.key < ?3 ORDER BY e.key, e.recno");
  code_ = Prepare("SELECT d.rec FROM x2 AS e JOIN d1 AS d ON d.recno = e.recno WHERE e.key = ?1");
  begin_ = Prepare("BEGIN IMMEDIATE");
  beginRead_ = Prepare("BEGIN");
  commit_ = Prepare("COMMIT");
  insert_ = Prepare("INSERT INTO d55 (rec) VALUES (?1)");
  update_ = Prepare("UPDATE d55 SET rec = ?2 WHERE recno = ?1");
  remove_ = Prepare("DELETE FROM d55 WHERE recno = ?1");
  const char* const indexes[4] = {"x56", "x57", "x58", "x63"};
  for (int i = 0; i < 4; ++i) {
    addKey_[i] = Prepare(("INSERT INTO " + std::string(indexes[i]) +
                          " (key, recno) VALUES (?1, ?2)").c_str());
    removeKey_[i] = Prepare(("DELETE FROM " + std::string(indexes[i]) +
                             " WHERE key = ?1 AND recno = ?2").c_str());
  }
  return !failed_;
}

long RawDatabase::HistorySamples(int count, std::vector<HistorySample>* samples) {
  sqlite3_stmt* st = Prepare("SELECT count(*) FROM d55");
  long records = sqlite3_step(st) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(st, 0)) : 0;
  sqlite3_reset(st);
  // Patients with a full history of 50 entries: those the benchmark's set walk expects.
  st = Prepare("SELECT rec FROM d55 WHERE recno IN (SELECT recno FROM d55 ORDER BY random() "
               "LIMIT ?1 * 4)");
  sqlite3_bind_int(st, 1, count);
  while (static_cast<int>(samples->size()) < count && sqlite3_step(st) == SQLITE_ROW) {
    const uint8_t* r = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
    if (sqlite3_column_bytes(st, 0) < kHistorySize) continue;
    uint8_t record[kHistorySize];
    if (WalkPatient(Field32(r, 2), record) == 50)
      samples->push_back({Field32(r, 2), Field32(r, 6)});
  }
  sqlite3_reset(st);
  return static_cast<int>(samples->size()) == count ? records : 0;
}

int32_t RawDatabase::HighestTransaction() {
  sqlite3_stmt* st = Prepare("SELECT key FROM x57 ORDER BY key DESC LIMIT 1");
  int32_t highest = 0;
  if (sqlite3_step(st) == SQLITE_ROW)
    highest = GetKey32(static_cast<const uint8_t*>(sqlite3_column_blob(st, 0)));
  sqlite3_reset(st);
  return highest;
}

bool RawDatabase::FindTransaction(int32_t transaction, uint8_t* record) {
  uint8_t key[4];
  PutKey32(key, transaction);
  sqlite3_bind_blob(find_, 1, key, 4, SQLITE_STATIC);
  return StepCopy(find_, 0, record);
}

bool RawDatabase::LibraryFindTransaction(int32_t transaction, uint8_t* record) {
  uint8_t key[4], upper[4];
  PutKey32(key, transaction);
  PutKey32(upper, transaction + 1);
  sqlite3_bind_blob(libFind_, 1, key, 4, SQLITE_STATIC);
  sqlite3_bind_blob(libFind_, 3, upper, 4, SQLITE_STATIC);
  return StepCopy(libFind_, 1, record);
}

bool RawDatabase::FindPatientAtOrAfter(int32_t patient, uint8_t* record) {
  const PatientKey key(patient);
  sqlite3_bind_blob(atOrAfter_, 1, key.image, 9, SQLITE_STATIC);
  return StepCopy(atOrAfter_, 0, record);
}

bool RawDatabase::LibraryFindAtOrAfter(int32_t patient, uint8_t* record) {
  const PatientKey key(patient);
  sqlite3_bind_blob(libAtOrAfter_, 1, key.image, 9, SQLITE_STATIC);
  sqlite3_bind_blob(libAtOrAfter_, 3, kTop, 10, SQLITE_STATIC);
  return StepCopy(libAtOrAfter_, 1, record);
}

void RawDatabase::PositionAtPatient(int32_t patient, RawCursor* cursor) {
  const PatientKey key(patient);
  sqlite3_bind_blob(position_, 1, key.image, 9, SQLITE_STATIC);
  if (sqlite3_step(position_) == SQLITE_ROW) {
    const uint8_t* k = static_cast<const uint8_t*>(sqlite3_column_blob(position_, 0));
    cursor->key.assign(k, k + sqlite3_column_bytes(position_, 0));
    cursor->recno = sqlite3_column_int64(position_, 1);
  }
  sqlite3_reset(position_);
}

namespace {
/* Moves the cursor to the row of a statement that returned key, recno, rec. */
bool StepCursor(sqlite3_stmt* st, RawCursor* cursor, uint8_t* record) {
  sqlite3_bind_blob(st, 1, cursor->key.data(), static_cast<int>(cursor->key.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 2, cursor->recno);
  const bool row = sqlite3_step(st) == SQLITE_ROW;
  if (row) {
    const uint8_t* k = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
    cursor->key.assign(k, k + sqlite3_column_bytes(st, 0));
    cursor->recno = sqlite3_column_int64(st, 1);
    std::memcpy(record, sqlite3_column_blob(st, 2), sqlite3_column_bytes(st, 2));
  }
  sqlite3_reset(st);
  return row;
}
}  // namespace

bool RawDatabase::Next(RawCursor* cursor, uint8_t* record) {
  return StepCursor(next_, cursor, record);
}

bool RawDatabase::LibraryNext(RawCursor* cursor, uint8_t* record) {
  /* As the library does: the statement gives record number and record, the key is the
  ** record's. */
  sqlite3_bind_blob(libNext_, 1, cursor->key.data(), static_cast<int>(cursor->key.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int64(libNext_, 2, cursor->recno);
  sqlite3_bind_blob(libNext_, 3, kTop, 10, SQLITE_STATIC);
  const bool row = sqlite3_step(libNext_) == SQLITE_ROW;
  if (row) {
    cursor->recno = sqlite3_column_int64(libNext_, 0);
    std::memcpy(record, sqlite3_column_blob(libNext_, 1), sqlite3_column_bytes(libNext_, 1));
    const HistoryKeys keys = KeysOf(record);
    cursor->key.assign(keys.image[0], keys.image[0] + keys.length[0]);
  }
  sqlite3_reset(libNext_);
  return row;
}

namespace {
/* Binds the key-image range of one patient's entries in index 56 to parameters `lo` and `hi`. */
void BindPatient(sqlite3_stmt* st, int lo, int hi, int32_t patient) {
  uint8_t from[4], to[4];
  PutKey32(from, patient);
  PutKey32(to, patient + 1);
  sqlite3_bind_blob(st, lo, from, 4, SQLITE_TRANSIENT);
  sqlite3_bind_blob(st, hi, to, 4, SQLITE_TRANSIENT);
}
}  // namespace

int RawDatabase::WalkPatient(int32_t patient, uint8_t* record, uint8_t* code,
                             std::vector<double>* findTimes) {
  BindPatient(walk_, 1, 2, patient);
  int n = 0;
  while (sqlite3_step(walk_) == SQLITE_ROW) {
    std::memcpy(record, sqlite3_column_blob(walk_, 0), sqlite3_column_bytes(walk_, 0));
    if (!code) {
      ++n;
      continue;
    }
    const double a = findTimes ? Now() : 0;
    if (FindCode(Field32(record, history_record::kCodeId.offset), code)) ++n;
    if (findTimes) findTimes->push_back(Now() - a);
  }
  sqlite3_reset(walk_);
  return n;
}

int RawDatabase::LibraryWalkPatient(int32_t patient, uint8_t* record) {
  BindPatient(libWalk_, 1, 3, patient);
  int n = 0;
  while (sqlite3_step(libWalk_) == SQLITE_ROW) {
    sqlite3_column_int64(libWalk_, 0);
    std::memcpy(record, sqlite3_column_blob(libWalk_, 1), sqlite3_column_bytes(libWalk_, 1));
    ++n;
  }
  sqlite3_reset(libWalk_);
  return n;
}

bool RawDatabase::FindCode(int32_t code, uint8_t* record) {
  uint8_t key[4];
  PutKey32(key, code);
  sqlite3_bind_blob(code_, 1, key, 4, SQLITE_STATIC);
  return StepCopy(code_, 0, record);
}

bool RawDatabase::BeginRead() { return Exec(beginRead_); }
void RawDatabase::EndRead() { Exec(commit_); }

bool RawDatabase::Exec(sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE;
}

bool RawDatabase::Add(const uint8_t* record, int64_t* recno) {
  if (!Exec(begin_)) return false;
  sqlite3_bind_blob(insert_, 1, record, kHistorySize, SQLITE_STATIC);
  bool ok = Exec(insert_);
  *recno = sqlite3_last_insert_rowid(db_);
  const HistoryKeys keys = KeysOf(record);
  for (int i = 0; ok && i < 4; ++i) {
    sqlite3_bind_blob(addKey_[i], 1, keys.image[i], keys.length[i], SQLITE_STATIC);
    sqlite3_bind_int64(addKey_[i], 2, *recno);
    ok = Exec(addKey_[i]);
  }
  return Exec(commit_) && ok;
}

bool RawDatabase::Rewrite(int64_t recno, const uint8_t* record) {
  if (!Exec(begin_)) return false;
  sqlite3_bind_int64(update_, 1, recno);
  sqlite3_bind_blob(update_, 2, record, kHistorySize, SQLITE_STATIC);
  const bool ok = Exec(update_);
  return Exec(commit_) && ok;
}

bool RawDatabase::Delete(int64_t recno, const uint8_t* record) {
  if (!Exec(begin_)) return false;
  sqlite3_bind_int64(remove_, 1, recno);
  bool ok = Exec(remove_);
  const HistoryKeys keys = KeysOf(record);
  for (int i = 0; ok && i < 4; ++i) {
    sqlite3_bind_blob(removeKey_[i], 1, keys.image[i], keys.length[i], SQLITE_STATIC);
    sqlite3_bind_int64(removeKey_[i], 2, recno);
    ok = Exec(removeKey_[i]);
  }
  return Exec(commit_) && ok;
}

std::vector<uint8_t> HistoryImage(int32_t patient, int32_t transaction, int32_t date) {
  std::vector<uint8_t> rec(kHistorySize, 0);
  std::memcpy(&rec[history_record::kPatient.offset], &patient, 4);
  std::memcpy(&rec[history_record::kTransaction.offset], &transaction, 4);
  std::memcpy(&rec[history_record::kAccount.offset], &patient, 4);
  rec[history_record::kKind.offset] = history_record::kCompleted;
  std::memcpy(&rec[history_record::kDate.offset], &date, 4);
  return rec;
}
