/*
** earlier_database.h - a practice database file made over again as a version before page
** checksums and the count of commits made it: reserved bytes 0 in every page, no kdb_commit
** table; the records, the dictionary and the marks stay. For the tests of such databases and
** the benchmark that compares them with checksummed ones.
*/
#pragma once

#include <string>

/* "" when done, else what failed. The file must not be in use. */
std::string MakeAsEarlierVersion(const std::string& db);
/* The same with `reservedBytes` in every page (8: room for the checksums), so two databases
** made over from one have the same layout but for those bytes. */
std::string RemakeDatabase(const std::string& db, int reservedBytes);
