/*
** test_plr_names.cpp - display names, the patient search's name splitting, phone numbers and
** the library's strings of plr32.dll.
*/
#include <string>

#include "plr_test.h"

namespace {

class PlrNames : public PlrTest {};

TEST_F(PlrNames, PackedNames) {
  struct Case {
    const char *last, *first, *middle;
    short size;
    const char* expected;
  } const cases[] = {
      {"Smith", "John", "Q", 41, "Smith, John Q"},
      {"Smith", "John", "", 41, "Smith, John"},
      {"Smith", "John", " ", 41, "Smith, John"},
      {"Smith", "", "", 41, "Smith"},
      {"Smith  ", " John ", "Quincy", 41, "Smith, John Q"},  // fields trimmed, initial only
      {"", "John", "Q", 41, "John Q"},
      {nullptr, nullptr, nullptr, 41, ""},
      {"Montgomery-Wellington", "Alexandra", "B", 26, "Montgomery-Wellington, Al"},
      {"Smith", "John", "Q", 6, "Smith"},
      {"Smith", "John", "Q", 1, ""},
  };
  for (const Case& c : cases) {
    char out[64];
    memset(out, 'x', sizeof out);
    EXPECT_STREQ(PLR_PackName(out, c.last, c.first, c.middle, c.size), c.expected)
        << c.expected;
  }
}

TEST_F(PlrNames, TypedNamesSplitAsThePatientSearchNeedsThem) {
  struct Case {
    const char *typed, *last, *first, *middle;
  } const cases[] = {
      {"Smith, John Q", "Smith", "John", "Q"},
      {"Smith,John", "Smith", "John", ""},
      {"  Smith ,  John  Q. ", "Smith", "John", "Q"},
      {"Smith", "Smith", "", ""},
      {"Smi", "Smi", "", ""},
      {"Smith, Mary Ann", "Smith", "Mary Ann", ""},
      {"Smith, J", "Smith", "J", ""},  // a lone initial is the start of a first name
      {"", "", "", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ, ABCDEFGHIJKLMNOPQ R", "ABCDEFGHIJKLMNOPQRST",
       "ABCDEFGHIJKLMNO", "R"},
  };
  for (const Case& c : cases) {
    char last[21], first[16], middle[2];
    PLR_UnpackName(c.typed, last, first, middle);
    EXPECT_STREQ(last, c.last) << c.typed;
    EXPECT_STREQ(first, c.first) << c.typed;
    EXPECT_STREQ(middle, c.middle) << c.typed;
    // What was unpacked packs back into the canonical form.
    char packed[41], expected[41];
    EXPECT_STREQ(PLR_PackName(packed, last, first, middle, 41),
                 PLR_PackName(expected, c.last, c.first, c.middle, 41));
  }
}

TEST_F(PlrNames, PhoneNumbers) {
  struct Case {
    const char *digits, *expected;
  } const cases[] = {
      {"5035551234", "(503)555-1234"}, {"5551234", "555-1234"},
      {"(503) 555-1234", "(503)555-1234"}, {"12345", "12345"},
      {"", ""},                        {"+44 20 7946 0958 ext 12345", "+44 20 7946 0958 ex"},
  };
  for (const Case& c : cases) {
    char out[20];
    EXPECT_STREQ(PlrFormatPhone(out, c.digits), c.expected) << c.digits;
  }
}

TEST_F(PlrNames, LibraryStrings) {
  EXPECT_STRNE(PLR_GetString(0), "");
  EXPECT_NE(std::string(PLR_GetString(10)).find(PLR_GetString(0) + 0), std::string::npos);
  EXPECT_STREQ(PLR_GetString(1), "");
  EXPECT_STREQ(PLR_GetString(-1), "");
}

}  // namespace
