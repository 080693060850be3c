/*
** server_files.h - a data file on a PostgreSQL server: its rows in the stored dictionary
** (kdb_files, kdb_indexes, kdb_segments) and its tables, d<file> of the records and x<index>
** of each index's keys.
*/
#pragma once

#include <vector>

#include "dictionary.h"
#include "odbc_connection.h"

namespace kdb {

/* Adds `files` to the stored dictionary of the database `c` is connected to and makes their
** tables, in the connection's open transaction (the caller commits or rolls back). */
int AddServerFiles(OdbcConnection& c, const std::vector<FileDef>& files);

}  // namespace kdb
