/*
** bench_common.h - what the benchmarks share: a microsecond clock, medians, and the large
** practice database they run on, made once with the database tool.
*/
#pragma once

#include <string>
#include <vector>

/* Microseconds on the performance counter. */
double Now();
/* The median of the samples (0 for none). */
double Median(std::vector<double> samples);
/* Runs "pelloradb.exe ARGUMENTS" (beside the running program) to its end; true on exit code 0. */
bool RunTool(const std::string& arguments);
/* Makes the practice database of 100,000 procedure history records in `dir` ("pelloradb create",
** "seed-large --patients 2000 --history 50") unless one is there. `*made` tells whether it was
** made now. False when it could not be made. */
bool MakeHistoryDatabase(const std::string& dir, bool* made);
