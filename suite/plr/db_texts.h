/*
** db_texts.h - what the suite's messages say about the record database: the library's text for
** each of its error numbers (the table of platform/kdb.h) and a name for each data file or index
** number that the suite's programs report.
*/
#pragma once
#include <string>

namespace plr {

/* The record-database library's text for error `error` ("unknown error" for a number it does
** not use). */
const char* DbErrorText(long error);
/* A name for data file or index `file`, e.g. "patient file"; "data file N" when it has none. */
std::string DbFileName(long file);

}  // namespace plr
