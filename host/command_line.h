/*
** command_line.h - reads the host's command line: a patient id and a date as a suite day number.
*/
#pragma once

/* At most this many characters of the command line are read. */
constexpr int kCommandLineChars = 39;

/* Reads up to two numbers ("%ld %ld") from the first 39 characters of `commandLine` into
** *patient and *date; a number that is missing or unreadable leaves 0, and so does one too wide
** for 32 bits (one of 2^31 to 2^32 - 1, as "%lu" writes a negative number, stands for that
** negative number). The date is kept as read: whether it is a day is decided where it becomes the
** module's (DateToModule gives 0 for any number that is not). Returns false (and sets nothing)
** for an empty or null command line, on which the host ends at once. */
bool ReadCommandLine(const char* commandLine, long* patient, long* date);
