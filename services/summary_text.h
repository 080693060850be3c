/*
** summary_text.h - texts of record images cut for the summaries handed to the clinical-record
** module.
*/
#ifndef TORVANE_SERVICES_SUMMARY_TEXT_H
#define TORVANE_SERVICES_SUMMARY_TEXT_H

#include <cstddef>
#include <string>

#include "records/record_field.h"

/* The text of field `f` of `record` (up to its NUL or the field's end), at most `most`
** characters. */
std::string TextCut(const uint8_t* record, RecordField f, size_t most);

/* `text` up to its first blank, at most `most` characters. */
std::string UpToBlank(const std::string& text, size_t most);

/* Writes `text` into field `f` of a zeroed summary: at most width - 1 characters, so that the
** field stays NUL-terminated. */
void PutSummaryText(uint8_t* summary, RecordField f, const std::string& text);

#endif
