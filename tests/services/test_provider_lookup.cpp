// The provider summary against the real database: the search key made from the id given, the
// fields and their cuts, the display name rule, and a provider that is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "provider_lookup.h"
#include "records/provider_summary.h"
#include "records/resource_record.h"
#include "services_fixture.h"

namespace {

namespace rr = resource_record;
namespace ps = provider_summary;

struct ResourceRow {
  uint8_t type;
  const char *id, *last, *first, *middle, *licence = "", *specialty = "", *phone = "";
};

std::vector<uint8_t> ResourceImage(const ResourceRow& r) {
  std::vector<uint8_t> image = Blank(rr::kSize);
  PutU8(image.data(), rr::kType, r.type);
  PutPadded(image.data(), rr::kId, r.id);
  PutText(image.data(), rr::kLastName, r.last);
  PutText(image.data(), rr::kFirstName, r.first);
  PutText(image.data(), rr::kMiddle, r.middle);
  PutText(image.data(), rr::kLicence, r.licence);
  PutText(image.data(), rr::kSpecialty, r.specialty);
  PutText(image.data(), rr::kPhone, r.phone);
  return image;
}

class ProviderLookup : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Store(rr::kFile,
          {ResourceImage({rr::kProvider, "DDS1", "Marsh", "Helen", "A", "LIC-123456", "General dentistry",
                          "5035550142000111"}),
           ResourceImage({rr::kProvider, "HY", "Castillo", "Omar", " "}),
           ResourceImage({rr::kStaff, "FD01", "Ruiz", "Jenna", "M"}),
           ResourceImage({rr::kProvider, "LONG", "Featherstonehaugh-Ch",
                          "Maximilianaelle", "Q"}),
           ResourceImage({rr::kProvider, "HIGH", "Nandakumar", "Priya", "\xC9"})});
  }
  short Summary(const char* id, std::vector<uint8_t>* summary) {
    summary->assign(ps::kSize, 0xAB);
    const short r = GetProviderSummary(nullptr, id, summary->data());
    EXPECT_FALSE(IsOpen(rr::kFile)) << "resource file left open";
    return r;
  }
};

TEST_F(ProviderLookup, EveryFieldOfAProvider) {
  std::vector<uint8_t> got;
  ASSERT_EQ(Summary("DDS1", &got), 0);
  std::vector<uint8_t> want = Blank(ps::kSize);
  PutText(want.data(), ps::kId, "DDS1");
  PutText(want.data(), ps::kLicence, "LIC-12345");        // 9 of "LIC-123456"
  PutText(want.data(), ps::kSpecialty, "General dentist"); // 15 of "General dentistry"
  PutText(want.data(), ps::kName, "Marsh, HelenA.");
  PutText(want.data(), ps::kPhone, "503555014200011"); // 15 of the 16 stored
  for (int i = 0; i < ps::kSize; ++i) EXPECT_EQ(got[i], want[i]) << "byte " << i;
}

TEST_F(ProviderLookup, TheIdIsCutAtABlankAndToFourCharacters) {
  struct Case {
    const char* given;
    short result;
    const char* id;
    const char* name;
  };
  const Case cases[] = {
      {"DDS1 extra", 0, "DDS1", "Marsh, HelenA."},
      {"HY", 0, "HY", "Castillo, Omar"},     // blank-padded to "HY  " for the search
      {"HY  ", 0, "HY", "Castillo, Omar"},
      {"DDS12", 0, "DDS1", "Marsh, HelenA."},
      {"FD01", 101, "", ""},                 // a staff member, not a provider
      {"", 101, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::vector<uint8_t> got;
    ASSERT_EQ(Summary(c.given, &got), c.result);
    if (c.result == 0) {
      EXPECT_EQ(FieldText(got, ps::kId), c.id);
      EXPECT_EQ(FieldText(got, ps::kName), c.name);
    } else {
      EXPECT_EQ(got, std::vector<uint8_t>(ps::kSize, 0xAB)) << "nothing delivered";
    }
  }
}

TEST_F(ProviderLookup, DisplayNames) {
  struct Case {
    const char* id;
    const char* name;
  };
  const Case cases[] = {
      {"HY", "Castillo, Omar"},                                // a blank initial: no point
      {"HIGH", "Nandakumar, Priya"},                           // byte 0xC9 counts as not above blank
      {"LONG", "Featherstonehaugh-Ch, MaximilianaelleQ."},     // the longest: 39 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<uint8_t> got;
    ASSERT_EQ(Summary(c.id, &got), 0);
    EXPECT_EQ(FieldText(got, ps::kName), c.name);
  }
}

}  // namespace
