/*
** database_damage.h - damage done to a seeded practice database file from outside the
** library, for the tests of the check and of backups. Each uses gtest assertions.
*/
#pragma once

#include <string>
#include <vector>

/* Deletes one entry of index 20 (patients by name): a record without its entry. */
void RemoveIndexEntry(const std::string& db);
/* Overwrites the second half of the file with junk bytes. */
void OverwriteSecondHalf(const std::string& db);
/* Replaces the file with a line of text. */
void ReplaceWithText(const std::string& db);

/* The whole file, or "" when it cannot be read. */
std::string ReadBytes(const std::string& path);
/* Flips bit `bit` of the byte at `offset` of the file. */
void FlipBit(const std::string& path, long long offset, int bit);
/* The page size a database file's header states (bytes 16-17, big-endian; 1 is 65536). */
int HeaderPageSize(const std::string& db);
/* The bytes each page of the database file keeps for other uses than records (header byte
** 20): 8 when every page holds a checksum. */
int HeaderReservedBytes(const std::string& db);
/* Where frame `n` (from 1) of a write-ahead log starts, given the log's page size. */
long long LogFrameOffset(int pageSize, int n);
/* The numbers (from 1) of the frames of the log that end a transaction (their header's commit
** field is not 0), up to the first frame of an older run of the log (another salt). */
std::vector<int> LogCommitFrames(const std::string& wal);
