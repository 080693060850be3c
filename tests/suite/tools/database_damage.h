/*
** database_damage.h - damage done to a seeded practice database file from outside the
** library, for the tests of the check and of backups. Each uses gtest assertions.
*/
#pragma once

#include <string>

/* Deletes one entry of index 20 (patients by name): a record without its entry. */
void RemoveIndexEntry(const std::string& db);
/* Overwrites the second half of the file with junk bytes. */
void OverwriteSecondHalf(const std::string& db);
/* Replaces the file with a line of text. */
void ReplaceWithText(const std::string& db);
