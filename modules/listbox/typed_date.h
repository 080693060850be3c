/*
** typed_date.h - normalising a date the user typed into a date field: two-digit years placed by
** a sliding century window, everything else as the utility library reads it.
*/
#ifndef TORVANE_MODULES_LISTBOX_TYPED_DATE_H
#define TORVANE_MODULES_LISTBOX_TYPED_DATE_H

/* Size of a buffer for a normalised date text. */
constexpr int kDateTextSize = 20;
/* Characters a date field takes. */
constexpr int kDateFieldChars = 10;

/* The full year of two-digit year `yy` (0-99) typed in `currentYear`: the one year ending in
** `yy` from 80 years before the current year to 19 years after it. (In 2007: 26 is 2026 and 27
** is 1927.) */
int PlaceTwoDigitYear(int yy, int currentYear);

/* Whether `text` (already trimmed) is written with a two-digit year: exactly 6 characters, or 8
** with "/" as the third and sixth. */
bool HasTwoDigitYear(const char* text);

/* Normalises `text` (blanks at either end removed; at most 10 characters are looked at) into
** `out` (kDateTextSize bytes): a two-digit year is read by the library's two-digit reader,
** placed by PlaceTwoDigitYear for `currentYear` and written in the display format; any other
** text is read and written by the library's four-digit reader. False, with `out` empty, when the
** library rejects the text or the date does not exist. */
bool NormaliseTypedDate(const char* text, int currentYear, char* out);

#endif
