/*
** dictionary_doc.h - the text of docs/data-dictionary.md, made from the dictionary walk of
** kdb_admin.h (so the document always says what PLRDB32.dll holds).
*/
#pragma once

#include <string>

/* The whole Markdown document, lines ended by "\n". */
std::string DictionaryMarkdown();
