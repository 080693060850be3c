/*
** signed_text.h - the note text a signature signed, as its signature record (data file 910)
** keeps it: the text's length and a digest of it (signature_record.h). The note editor records
** it once the signature line is added; "pelloradb verify-signatures" judges the note's writes
** and its text as it stands against it, so a text changed before its first write after signing,
** or rewritten without the library, is found.
*/
#pragma once

#include <string>

namespace signed_text {

/* Puts the length and digest of `text` into the signature record `record` (its fixed part);
** false when the system could not hash (the record is left as it was). */
bool Record(unsigned char* record, const std::string& text);

enum class Verdict {
  kUnknown, /* the record keeps no signed text (stored before it was kept) */
  kBegins,  /* `text` begins with the text signed (the same, or grown at its end) */
  kDiffers  /* it does not */
};
Verdict Judge(const unsigned char* record, const std::string& text);

}  // namespace signed_text
