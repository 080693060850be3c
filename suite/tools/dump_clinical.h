/*
** dump_clinical.h - what "pelloradb dump" adds to the line of a note, an exam or an exam index
** record: the fields the clinical services use, named, with dates as calendar dates.
*/
#pragma once

#include <cstdint>
#include <string>

/* " | note: ..." for data file 44, " | exam: ..." for 113, " | exam index: ..." for 120, "" for
** any other file. `record` holds `length` bytes. */
std::string ClinicalDetail(short file, const uint8_t* record, long length);
