/*
** db_texts.cpp - error texts of the record database and names of its data files (see
** db_texts.h). The file ranges are those of the host's file table: a data file and the indexes
** that follow it.
*/
#include "db_texts.h"

namespace plr {

const char* DbErrorText(long error) {
  switch (error) {
    case 0: return "no error";
    case 2: return "out of memory or disk full";
    case 3: return "the database is busy (another writer held it too long)";
    case 4: return "a key or record argument is missing or out of range";
    case 5: return "the file is not in the data dictionary";
    case 12: return "no such database session";
    case 14: return "the file's index needs checking";
    case 15: return "the file was opened read-only";
    case 22: return "the file handle is not valid";
    case 24: return "there is no current record";
    case 26: return "the file is not open";
    case 42: return "the record is locked by another user";
    case 46: return "the file is opened exclusively by another user";
    case 48: return "a record with this key already exists";
    case 90: return "the database is damaged or is not a practice database";
    case 91: return "the database was made by a newer version of the program";
    case 101: return "no such record";
    case 160: return "the record set must be started again";
    case 900: return "the database library could not be loaded";
    default: return "unknown error";
  }
}

std::string DbFileName(long file) {
  struct Range {
    long first, last;
    const char* name;
  };
  static const Range kNames[] = {
      {1, 5, "procedure code file"},       {6, 8, "provider and staff file"},
      {18, 27, "patient file"},            {44, 45, "clinical note file"},
      {47, 48, "definitions file"},        {49, 51, "address file"},
      {52, 54, "linked record file"},      {55, 64, "procedure history file"},
      {87, 89, "month-end file"},          {90, 91, "periodontal exam file"},
      {113, 115, "exam file"},             {120, 121, "exam index file"},
      {268, 275, "linked data file"},      {900, 902, "user file"},
      {903, 904, "user rights file"},      {905, 906, "recent patients file"},
  };
  for (const Range& r : kNames)
    if (file >= r.first && file <= r.last) return r.name;
  return "data file " + std::to_string(file);
}

}  // namespace plr
