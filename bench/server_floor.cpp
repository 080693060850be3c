/* server_floor.cpp - see server_floor.h. */
#include "server_floor.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kNoteSize = 64, kPatientSize = 558, kRangeRows = 40;
constexpr long long kFirstAdvisoryKey = 7700000000LL;

}  // namespace

const char* ServerFloor::Name(Kind kind) {
  switch (kind) {
    case kPointRead: return "point read";
    case kRangeRead: return "40-row read";
    case kInsert: return "INSERT";
    case kUpdate: return "UPDATE";
    case kDelete: return "DELETE";
    case kAdvisoryPair: return "2 advisory";
  }
  return "?";
}

SQLHSTMT ServerFloor::Prepare(const char* sql) {
  SQLHSTMT st = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, counter_.Connection(), &st);
  SQLPrepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
  return st;
}

bool ServerFloor::Exec(const char* sql) {
  SQLHSTMT st = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, counter_.Connection(), &st);
  const bool ok = SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS));
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok;
}

bool ServerFloor::Open(const std::string& connection, int rows) {
  rows_ = rows;
  if (!counter_.Open(connection)) return false;
  char fill[200];
  std::snprintf(fill, sizeof fill,
                "INSERT INTO bench_floor_rows (rec) SELECT decode(repeat('00', %d), 'hex') "
                "FROM generate_series(1, %d)", kPatientSize, rows);
  if (!Exec("DROP TABLE IF EXISTS bench_floor_rows") ||
      !Exec("CREATE TABLE bench_floor_rows (id bigserial PRIMARY KEY, rec bytea NOT NULL)") ||
      !Exec(fill))
    return false;
  firstAdded_ = rows + 1;
  point_ = Prepare("SELECT rec FROM d18 WHERE recno = ?");
  SQLBindParameter(point_, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &recno_, 0, &ind_);
  range_ = Prepare("SELECT rec FROM d44 WHERE recno >= ? AND recno < ? + 40");
  SQLBindParameter(range_, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &recno_, 0, &ind_);
  SQLBindParameter(range_, 2, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &recno_, 0, &ind_);
  insert_ = Prepare("INSERT INTO bench_floor_rows (rec) VALUES (?)");
  SQLBindParameter(insert_, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, sizeof image_, 0,
                   image_, sizeof image_, &imageLength_);
  update_ = Prepare("UPDATE bench_floor_rows SET rec = ? WHERE id = ?");
  SQLBindParameter(update_, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, sizeof image_, 0,
                   image_, sizeof image_, &imageLength_);
  SQLBindParameter(update_, 2, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &recno_, 0, &ind_);
  delete_ = Prepare("DELETE FROM bench_floor_rows WHERE id = ?");
  SQLBindParameter(delete_, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &recno_, 0, &ind_);
  lock_ = Prepare("SELECT pg_try_advisory_lock(?)");
  SQLBindParameter(lock_, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &key_, 0, &ind_);
  unlock_ = Prepare("SELECT pg_advisory_unlock(?)");
  SQLBindParameter(unlock_, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &key_, 0, &ind_);
  sent_ = 0;
  ownBase_ = counter_.Counting() ? counter_.Own() : 0;
  return true;
}

void ServerFloor::Run(Kind kind, int i) {
  auto run = [this](SQLHSTMT st) {
    SQLExecute(st);
    while (SQL_SUCCEEDED(SQLFetch(st))) {
      unsigned char buffer[1024];
      SQLLEN got = 0;
      SQLGetData(st, 1, SQL_C_BINARY, buffer, sizeof buffer, &got);
    }
    SQLFreeStmt(st, SQL_CLOSE);
    ++sent_;
  };
  switch (kind) {
    case kPointRead:
      recno_ = 1 + (i * 37) % rows_;
      run(point_);
      break;
    case kRangeRead:
      recno_ = 1 + (i * kRangeRows) % (rows_ - kRangeRows);
      run(range_);
      break;
    case kInsert:
      std::memset(image_, 0, sizeof image_);
      std::snprintf(reinterpret_cast<char*>(image_ + 10), 40, "floor note %d", i);
      imageLength_ = kNoteSize;
      run(insert_);
      ++inserted_;
      break;
    case kUpdate:
      image_[40] = (unsigned char)i;
      imageLength_ = kPatientSize;
      recno_ = 1 + (i * 37) % rows_;
      run(update_);
      break;
    case kDelete:
      recno_ = firstAdded_ + deleted_;
      if (deleted_ < inserted_) ++deleted_;
      run(delete_);
      break;
    case kAdvisoryPair:
      key_ = kFirstAdvisoryKey + i;
      run(lock_);
      run(unlock_);
      break;
  }
}

long long ServerFloor::FloorStatementsCounted() {
  return counter_.Counting() ? counter_.Own() - ownBase_ : -1;
}
