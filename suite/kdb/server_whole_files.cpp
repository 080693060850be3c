/* server_whole_files.cpp - see server_whole_files.h. */
#include "server_whole_files.h"

#include <algorithm>

#include "kdb.h"

namespace kdb {
namespace {

// The SQL below and KeptWhole both take their files from this list. After a number is added,
// WholeFilesReadySql gives false on a database that has the file until WholeFilesSql has run
// again.
constexpr int kWholeFiles[] = {1, 6, 47};

/* "1, 6, 47" */
std::string FileList() {
  std::string list;
  for (int f : kWholeFiles) list += (list.empty() ? "" : ", ") + std::to_string(f);
  return list;
}

/* The tables of the files kept whole, as rows (name, file). */
std::string Tables() {
  const std::string in = FileList();
  return "SELECT 'd' || number AS name, number AS file FROM kdb_files WHERE number IN (" + in +
         ") UNION ALL SELECT 'x' || number, file FROM kdb_indexes WHERE file IN (" + in + ")";
}

using Entry = std::pair<Bytes, int64_t>;

// Must order entries exactly as the lists in `entries` are sorted, since Seek's binary search
// relies on it: key bytes first, then record number among equal keys.
bool Less(const Entry& e, const Bytes& key, int64_t recno) {
  return e.first < key || (e.first == key && e.second < recno);
}

}  // namespace

bool KeptWhole(int file) {
  return std::find(std::begin(kWholeFiles), std::end(kWholeFiles), file) != std::end(kWholeFiles);
}

std::string WholeFilesReadySql() {
  const std::string in = FileList();
  // A table that does not exist makes to_regclass null, which matches no trigger, so it counts as
  // not ready. Without kdb_changes the statement itself fails.
  return "SELECT NOT EXISTS (SELECT 1 FROM (" + Tables() + ") AS k WHERE NOT EXISTS (SELECT 1"
         " FROM pg_trigger g WHERE g.tgname = 'kdb_count_changes'"
         " AND g.tgrelid = to_regclass(k.name))) AND (SELECT count(*) FROM kdb_changes WHERE"
         " file IN (" + in + ")) = (SELECT count(*) FROM kdb_files WHERE number IN (" + in + "))";
}

std::vector<std::string> WholeFilesSql() {
  const std::string in = FileList();
  std::string quoted = Tables();
  // The table query goes inside the quoted body of the DO statement, so each quote is doubled: 'd'
  // becomes ''d''. Stepping by 2 passes the pair; a smaller step would find the same quote again
  // without end.
  for (size_t at = 0; (at = quoted.find('\'', at)) != std::string::npos; at += 2)
    quoted.insert(at, 1, '\'');
  // The order matters: the table comes before the rows put into it, and the function before the
  // triggers that call it. Run again, the last statement leaves counts already there as they are,
  // so they never fall back to 0.
  return {
      "CREATE TABLE IF NOT EXISTS kdb_changes (file integer PRIMARY KEY, changes bigint NOT NULL)",
      "CREATE OR REPLACE FUNCTION kdb_count_change() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN"
      " INSERT INTO kdb_changes (file, changes) VALUES (CAST(TG_ARGV[0] AS integer), 1)"
      " ON CONFLICT (file) DO UPDATE SET changes = kdb_changes.changes + 1; RETURN NULL; END'",
      "DO 'DECLARE t record; BEGIN FOR t IN " + quoted + " LOOP EXECUTE format(''CREATE OR"
      " REPLACE TRIGGER kdb_count_changes AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %I"
      " FOR EACH STATEMENT EXECUTE FUNCTION kdb_count_change(%s)'', t.name, t.file); END LOOP;"
      " END'",
      "INSERT INTO kdb_changes (file, changes) SELECT number, 0 FROM kdb_files WHERE number IN (" +
          in + ") ON CONFLICT (file) DO NOTHING"};
}

int WholeFile::Read(int64_t recno, Bytes* record) const {
  auto it = records.find(recno);
  if (it == records.end()) return KDB_ERR_NOT_FOUND;
  *record = it->second;
  return 0;
}

int WholeFile::Step(bool next, int64_t from, Found* out) const {
  // `from` itself is never returned and need not exist. With records 3, 5 and 9, next from 5 lands
  // on 9; previous lands on 5 and steps back to 3.
  auto it = next ? records.upper_bound(from) : records.lower_bound(from);
  if (!next) {
    if (it == records.begin()) return KDB_ERR_NOT_FOUND;
    --it;
  } else if (it == records.end()) {
    return KDB_ERR_NOT_FOUND;
  }
  out->recno = it->first;
  out->record = it->second;
  return 0;
}

int WholeFile::Seek(const IndexDef& index, SeekKind kind, const uint8_t* a, int aLength,
                    int64_t recno, const uint8_t* b, int bLength, size_t limit,
                    std::vector<Found>* rows, std::vector<Bytes>* keys) const {
  rows->clear();
  if (keys) keys->clear();
  static const std::vector<Entry> none;
  auto found = entries.find(index.number);
  const std::vector<Entry>& list = found == entries.end() ? none : found->second;
  const Bytes lo(a, a + aLength), hi(b, b + bLength);
  // The first entry at or after (key, n), or the end of the list.
  auto at = [&](const Bytes& key, int64_t n) {
    return std::partition_point(list.begin(), list.end(),
                                [&](const Entry& e) { return Less(e, key, n); });
  };
  if (kind == SeekKind::AfterChecked || kind == SeekKind::BeforeChecked) {
    auto anchor = at(lo, recno);
    if (anchor == list.end() || anchor->first != lo || anchor->second != recno) return 0;
  }
  /* The first entry in the walk's direction, and where it stops. */
  bool forward = true;
  std::vector<Entry>::const_iterator it;
  switch (kind) {
    // INT64_MIN sorts before every record number of a key, so this lands on the first entry whose
    // key is at least lo.
    case SeekKind::First: it = at(lo, INT64_MIN); break;
    case SeekKind::After:
    case SeekKind::AfterChecked:
      it = at(lo, recno);
      // With entries (K,4), (K,7), (K,9) and anchor (K,7), the search lands on 7 and moves on to
      // 9. Were 7 deleted, it would land on 9 at once, and a further step would skip a row.
      if (it != list.end() && it->first == lo && it->second == recno) ++it;
      break;
    // Starts one past the last key below hi; the loop steps back before it reads, so hi stays
    // excluded.
    case SeekKind::Last: it = at(hi, INT64_MIN); forward = false; break;
    case SeekKind::Before:
    case SeekKind::BeforeChecked: it = at(lo, recno); forward = false; break;
  }
  /* Forward walks stop at hi; backward ones at their low bound (a for Last, b otherwise). */
  const Bytes& floor = kind == SeekKind::Last ? lo : hi;
  while (rows->size() < limit) {
    if (forward) {
      if (it == list.end() || !(it->first < hi)) break;
    } else {
      if (it == list.begin()) break;
      --it;
      if (it->first < floor) break;
    }
    auto record = records.find(it->second);
    // Rows gathered so far stay in `rows`, so only the return value tells that the result is
    // incomplete.
    if (record == records.end()) return KDB_ERR_DAMAGED;
    rows->push_back(Found{it->second, record->second});
    if (keys) keys->push_back(it->first);
    if (forward) ++it;
  }
  return 0;
}

}  // namespace kdb
