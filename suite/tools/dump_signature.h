/*
** dump_signature.h - what "pelloradb dump" adds to the line of a note signature (data file 910):
** the signed note, who signed it, when and where, and the size of the drawing, read as the
** signature component reads it.
*/
#pragma once

#include <cstdint>
#include <string>

/* " | signature: ..." for a record of data file 910 of `length` bytes; "" for any other file. */
std::string SignatureDetail(short file, const uint8_t* record, long length);
