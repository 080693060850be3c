/* server_floor.cpp - see server_floor.h. */
#include "server_floor.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kNoteSize = 64, kPatientSize = 558, kRangeRows = 40;
constexpr long long kFirstAdvisoryKey = 7700000000LL;

/* `connection` with the value of its Uid keyword replaced by `role` (the first occurrence of
** a keyword is the one the driver uses). */
std::string WithRole(const std::string& connection, const char* role) {
  std::string lower = connection;
  for (char& c : lower) c = char(std::tolower((unsigned char)c));
  size_t at = lower.find("uid=");
  while (at != std::string::npos && at > 0 && lower[at - 1] != ';') at = lower.find("uid=", at + 1);
  if (at == std::string::npos) return connection + ";Uid=" + role;
  size_t end = connection.find(';', at);
  return connection.substr(0, at + 4) + role + (end == std::string::npos ? "" : connection.substr(end));
}

bool Connect(SQLHDBC dbc, const std::string& connection) {
  std::string c = connection + ";Protocol=7.4-1";
  std::vector<SQLCHAR> in(c.begin(), c.end());
  in.push_back(0);
  return SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT));
}

const char kLibraryCount[] =
    "SELECT coalesce(sum(calls), 0)::bigint FROM pg_stat_statements WHERE dbid = (SELECT oid "
    "FROM pg_database WHERE datname = current_database()) AND userid <> (SELECT oid FROM "
    "pg_roles WHERE rolname = current_user)";
const char kOwnCount[] =
    "SELECT coalesce(sum(calls), 0)::bigint FROM pg_stat_statements WHERE dbid = (SELECT oid "
    "FROM pg_database WHERE datname = current_database()) AND userid = (SELECT oid FROM "
    "pg_roles WHERE rolname = current_user) AND query NOT LIKE '%pg_stat_statements%'";

}  // namespace

ServerFloor::~ServerFloor() {
  if (connected_) SQLDisconnect(dbc_);
  if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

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
  SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
  SQLPrepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
  return st;
}

bool ServerFloor::Exec(const char* sql) {
  SQLHSTMT st = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
  const bool ok = SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS));
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok;
}

long long ServerFloor::Scalar(SQLHSTMT st) {
  long long v = -1;
  SQLLEN got = 0;
  if (SQL_SUCCEEDED(SQLExecute(st)) && SQL_SUCCEEDED(SQLFetch(st)))
    SQLGetData(st, 1, SQL_C_SBIGINT, &v, 0, &got);
  SQLFreeStmt(st, SQL_CLOSE);
  return v;
}

bool ServerFloor::Open(const std::string& connection, int rows) {
  rows_ = rows;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
  bool ownRole = Connect(dbc_, WithRole(connection, "bench_floor"));
  if (!ownRole && !Connect(dbc_, connection)) return false;
  connected_ = true;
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
  if (ownRole) {
    library_ = Prepare(kLibraryCount);
    own_ = Prepare(kOwnCount);
    counting_ = Scalar(library_) >= 0;
  }
  sent_ = 0;
  ownBase_ = counting_ ? Scalar(own_) : 0;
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

long long ServerFloor::LibraryStatements() { return counting_ ? Scalar(library_) : -1; }

long long ServerFloor::FloorStatementsCounted() {
  return counting_ ? Scalar(own_) - ownBase_ : -1;
}
