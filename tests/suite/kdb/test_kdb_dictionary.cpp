// The dictionary's consistency check, which also guards every database the library opens: the
// suite's own dictionary passes, and each kind of inconsistency is named.
#include <gtest/gtest.h>

#include <functional>

#include "dictionary.h"

using namespace kdb;

namespace {

std::vector<FileDef> TwoFiles() {
  return {{18, "patients", 558, false, 0, -1, {{19, "patient id", true, {{2, 4, kSegInt32}}}}},
          {44, "notes", 36, true, 10, -1,
           {{45, "type, patient, date", false,
             {{0, 1, kSegByte}, {2, 4, kSegInt32}, {6, 4, kSegInt32}}}}}};
}

struct Broken {
  const char* name;
  std::function<void(std::vector<FileDef>&)> breakIt;
  const char* problem;
};

}  // namespace

TEST(KdbDictionary, SuiteDictionaryIsSound) {
  EXPECT_EQ(ValidateDictionary(SuiteDictionary()), "");
  EXPECT_EQ(ValidateDictionary(TwoFiles()), "");
}

TEST(KdbDictionary, EachInconsistencyIsNamed) {
  const Broken cases[] = {
      {"data file twice", [](auto& d) { d[1].number = 18; }, "data file 18: defined twice"},
      {"index twice", [](auto& d) { d[1].indexes[0].number = 19; d[1].number = 10; },
       "index 19: defined twice"},
      {"index before its file", [](auto& d) { d[1].indexes[0].number = 43; },
       "index 43: must follow its data file"},
      {"index equals a data file", [](auto& d) { d[0].indexes[0].number = 44; },
       "index 44: also a data file's number"},
      {"segment past the record", [](auto& d) { d[0].indexes[0].segments[0].offset = 556; },
       "segment outside the fixed part"},
      {"width not of its type", [](auto& d) { d[0].indexes[0].segments[0].width = 2; },
       "segment width does not match its type"},
      {"text outside the fixed part", [](auto& d) { d[1].textOffset = 36; },
       "text offset outside the fixed part"},
      {"no segments", [](auto& d) { d[0].indexes[0].segments.clear(); }, "no segments"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FileDef> d = TwoFiles();
    c.breakIt(d);
    EXPECT_NE(ValidateDictionary(d).find(c.problem), std::string::npos) << ValidateDictionary(d);
  }
}
