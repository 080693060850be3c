/*
** text_change.h - what changed between two versions of a note's text, as "pelloradb history"
** shows it: a text that only grew at its end as what was appended, any other change as the
** lines taken out and put in.
*/
#pragma once

#include <string>
#include <vector>

/* The lines that say how `before` became `after`: {"unchanged"}, {"appended: \"...\""}, or a
** line diff ("- line" taken out, "+ line" put in, in text order). Lines end at "\n"; a "\r"
** before it is part of the line end. */
std::vector<std::string> TextChange(const std::string& before, const std::string& after);

/* `text` in double quotes, with quotes, backslashes and control characters escaped. */
std::string QuotedText(const std::string& text);
