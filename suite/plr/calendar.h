/*
** calendar.h - day numbers of the suite's calendar: day 1 is 1 March 1700 in the proleptic
** Gregorian calendar, consecutive days have consecutive numbers, 0 means no date. Dates are
** valid from 1 March 1700 to 31 December 9999. Plain arithmetic, no Windows calls.
*/
#pragma once

namespace plr {

/* First and last valid day numbers (1 March 1700, 31 December 9999). */
constexpr long kFirstDay = 1;
constexpr long kLastDay = 3031453;
/* Day number of 30 December 1899, the clinical-record module's day 0. */
constexpr long kModuleOrigin = 72988;

/* Whether `year` is a Gregorian leap year. */
bool IsLeapYear(int year);
/* Days of `month` (1-12) in `year`; 0 for a month outside 1-12. */
int DaysInMonth(int year, int month);
/* Day number of a date; 0 when the parts are not a date between kFirstDay and kLastDay. */
long DayNumber(int year, int month, int day);
/* Splits a valid day number into its parts. Returns false (parts 0) outside the valid range. */
bool SplitDayNumber(long date, int* year, int* month, int* day);
/* 1 = Sunday ... 7 = Saturday for a valid day number; 0 otherwise. */
int WeekDayOf(long date);

}  // namespace plr
