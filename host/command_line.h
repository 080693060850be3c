/*
** command_line.h - reads the host's command line: a patient id and a date as a suite day number.
*/
#pragma once

/* At most this many characters of the command line are read. */
constexpr int kCommandLineChars = 39;

/* Reads up to two numbers ("%ld %ld") from the first 39 characters of `commandLine` into
** *patient and *date; a number that is missing or unreadable leaves 0. Returns false (and sets
** nothing) for an empty or null command line, on which the host ends at once. */
bool ReadCommandLine(const char* commandLine, long* patient, long* date);
