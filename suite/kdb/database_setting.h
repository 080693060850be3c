/*
** database_setting.h - which storage engine a data folder's practice database uses (asked by
** the engine factory alone, engine_factory.cpp): the [DATABASE] section of the folder's PELLORA.INI, whose Connection names a PostgreSQL database
** by ODBC keywords (driver, server, port, database, user). No Connection: the database file
** pellora.db in the folder (SQLite). A password never stands in the setting: the engine takes
** it from the Windows credential store (server_login.h), or the server trusts the
** workstation's login (integrated authentication).
**
** The server's root certificate, when the folder holds one (root.crt), is what the connection
** checks the server's certificate against: the engine passes its path to the driver and, unless
** the setting says otherwise, asks for the full check (the certificate signed by that root and
** naming the server the setting names).
*/
#pragma once

#include <string>

namespace kdb {

/* The setting of folder `dir` (ANSI, no trailing separator) as written; "" for the file. */
std::string StoredConnection(const std::string& dir);
/* `connection` as the engine connects with it for folder `dir`: with the folder's root
** certificate (pqopt sslrootcert, and SSLmode=verify-full unless the connection names a mode)
** when the folder holds one. */
std::string CompleteConnection(const std::string& dir, const std::string& connection);
/* The connection of folder `dir` into *connection, completed ("" for the file): 0, or
** KDB_ERR_SETTING when the setting holds what no connection may (connection_check.h); the
** reason, naming the keyword, is then kept as the process's last connection failure
** (server_login.h). */
int ServerSetting(const std::string& dir, std::string* connection);
/* Writes `connection` as the folder's setting; false when the file cannot be written. */
bool WriteServerConnection(const std::string& dir, const std::string& connection);

/* Whether folder `dir` lies on another machine (a UNC path or a network drive), where the
** database file cannot be shared safely: its write-ahead log needs one machine's memory. */
bool OnNetworkFolder(const std::string& dir);

}  // namespace kdb
