/*
** server_report.h - what the tool says when the practice's server could not be used: a refused
** login in the server's own words, naming the role, or the reason the server was not reached.
*/
#pragma once

#include <string>

/* The server connection a data folder's PELLORA.INI names, "" when it has none. */
std::string FolderConnection(const std::string& dir);

/* When `result` (a library result) is a refused login (94), or a connection that failed (8)
** with the server's or driver's words kept, prints "pelloradb COMMAND: ..." with them and
** `advice` to stderr and returns true; false otherwise (nothing printed). */
bool ReportServerFailure(const char* command, short result, const std::string& connection,
                         const std::string& advice);

/* ReportServerFailure for a library call on the data folder `dir`, with its connection and the
** advice to store the right password (join again); false when `result` is no failed
** connection (never one on a folder that uses no server). */
bool ReportFolderServerFailure(const char* command, const std::string& dir, short result);

/* Whether the data folder holds a database file (pellora.db). */
bool HasDatabaseFile(const std::string& dir);
/* After create --server or join succeeded on a folder that held a database file (`hadFile`):
** says that the empty file was put aside. */
void SayEmptyFilePutAside(const std::string& dir, bool hadFile);
