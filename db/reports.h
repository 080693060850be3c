/*
** reports.h - the database failure reports of the descriptor-level operations: one numbered
** message of the utility library per data file and kind of failure.
*/
#ifndef TORVANE_DB_REPORTS_H
#define TORVANE_DB_REPORTS_H

enum DbReportKind { DB_REPORT_OPEN, DB_REPORT_CLOSE, DB_REPORT_DELETE, DB_REPORT_WRITE };

/* The message number a report of `kind` shows for data file `dataFile` failing with `error`;
** 0 for the open report of data file 0, which is the database-not-found report instead. */
short DbReportMessage(DbReportKind kind, short dataFile, short error);

/* Show the report for data file `dataFile` with the error number and the failing file number
** in its text (utility library ordinal 20, active window as owner, kind 6, style 0; the open
** report of data file 0 is PLR_DBFindErr with the desktop as owner). Each returns 1. */
short ReportOpenError(short dataFile, short error, short failingFile);
short ReportCloseError(short dataFile, short error, short failingFile);
short ReportDeleteError(short dataFile, short error, short failingFile);
short ReportWriteError(short dataFile, short error, short failingFile);

#endif
