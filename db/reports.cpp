/*
** reports.cpp - the report table (data file -> message per kind of failure) and the reports.
*/
#include "reports.h"

#include <windows.h>

#include "plr.h"

namespace {

/* One row per data file with messages of its own; the row with data file -1 serves every other
** file. Open message 0 = the database-not-found report. */
struct ReportRow {
  short dataFile;
  short message[4]; /* open, close, delete, write or add */
};

const ReportRow kReports[] = {
    {0, {0, 3205, 3207, 3208}},       {1, {3062, 3086, 3132, 3155}},
    {6, {3063, 3087, 3133, 3156}},    {9, {3064, 3088, 3134, 3157}},
    {16, {3065, 3089, 3135, 3158}},   {18, {3066, 3090, 3136, 3159}},
    {268, {3067, 3091, 3137, 3160}},  {36, {3068, 3092, 3138, 3161}},
    {38, {3069, 3093, 3139, 3162}},   {207, {3070, 3094, 3140, 3163}},
    {49, {3071, 3095, 3141, 3164}},   {44, {3072, 3096, 3142, 3165}},
    {47, {3073, 3097, 3143, 3166}},   {52, {3075, 3099, 3145, 3168}},
    {55, {3076, 3100, 3146, 3169}},   {92, {3077, 3101, 3147, 3170}},
    {83, {3079, 3103, 3149, 3172}},   {69, {3080, 3104, 3150, 3173}},
    {75, {3081, 3105, 3151, 3174}},   {77, {3082, 3106, 3152, 3175}},
    {282, {3083, 3107, 3153, 3176}},  {-1, {3084, 3108, 3154, 3177}},
};

/* The one report that depends on the error: a write to the note file that ran out of memory. */
struct ErrorOverride {
  DbReportKind kind;
  short dataFile;
  short error;
  short message;
};
const ErrorOverride kOverrides[] = {{DB_REPORT_WRITE, 44, 2, 3283}};

short Show(DbReportKind kind, short dataFile, short error, short failingFile) {
  short number = DbReportMessage(kind, dataFile, error);
  if (number == 0)
    PLR_DBFindErr(GetDesktopWindow());
  else
    PlrMessage(GetActiveWindow(), PLR_MSG_ERROR, number, error, failingFile, 0);
  return 1;
}

}  // namespace

short DbReportMessage(DbReportKind kind, short dataFile, short error) {
  for (const ErrorOverride& o : kOverrides)
    if (o.kind == kind && o.dataFile == dataFile && o.error == error) return o.message;
  const ReportRow* row = &kReports[sizeof kReports / sizeof kReports[0] - 1];
  for (const ReportRow& r : kReports)
    if (r.dataFile == dataFile) row = &r;
  return row->message[kind];
}

short ReportOpenError(short dataFile, short error, short failingFile) {
  return Show(DB_REPORT_OPEN, dataFile, error, failingFile);
}

short ReportCloseError(short dataFile, short error, short failingFile) {
  return Show(DB_REPORT_CLOSE, dataFile, error, failingFile);
}

short ReportDeleteError(short dataFile, short error, short failingFile) {
  return Show(DB_REPORT_DELETE, dataFile, error, failingFile);
}

short ReportWriteError(short dataFile, short error, short failingFile) {
  return Show(DB_REPORT_WRITE, dataFile, error, failingFile);
}
