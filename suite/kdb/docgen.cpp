/*
** docgen.cpp - kdb_docgen.exe OUTPUT: writes the data dictionary document (docs/data-dictionary.md)
** from PLRDB32.dll's dictionary. Exit code 0 written, 1 usage, 2 the file could not be written.
*/
#include <cstdio>
#include <string>

#include "dictionary_doc.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kdb_docgen OUTPUT.md\n");
    return 1;
  }
  std::string text = DictionaryMarkdown();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return std::fclose(out) == 0 && ok ? 0 : 2;
}
