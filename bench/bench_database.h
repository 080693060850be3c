/*
** bench_database.h - the large practice database the benchmarks run on, made once with the
** database tool beside the running program.
*/
#pragma once

#include <string>

/* Runs "pelloradb.exe ARGUMENTS" (beside the running program) to its end; true on exit code 0. */
bool RunTool(const std::string& arguments);
/* Makes the practice database of 100,000 procedure history records in `dir` ("pelloradb create",
** "seed-large --patients 2000 --history 50") unless one is there. `*made` tells whether it was
** made now. False when it could not be made. */
bool MakeHistoryDatabase(const std::string& dir, bool* made);
