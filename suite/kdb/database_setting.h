/*
** database_setting.h - which storage engine a data folder's practice database uses: the
** [DATABASE] section of the folder's PELLORA.INI, whose Connection names a PostgreSQL database
** by ODBC keywords (driver, server, port, database, user). No Connection: the database file
** pellora.db in the folder (SQLite). A password never stands in the setting: the driver takes
** it from the user's password file (pgpass.conf of the profile) or the server trusts the
** workstation's login (integrated authentication).
*/
#pragma once

#include <string>

namespace kdb {

/* The connection string of folder `dir` (ANSI, no trailing separator); "" for the file. */
std::string ServerConnection(const std::string& dir);
/* Writes `connection` as the folder's setting; false when the file cannot be written. */
bool WriteServerConnection(const std::string& dir, const std::string& connection);

/* Whether folder `dir` lies on another machine (a UNC path or a network drive), where the
** database file cannot be shared safely: its write-ahead log needs one machine's memory. */
bool OnNetworkFolder(const std::string& dir);

}  // namespace kdb
