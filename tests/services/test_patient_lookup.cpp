// The patient summary against the real database: what goes into each field, when the
// guarantor's record is read and what is taken from it, the linked records' flags, the
// definition list text, and the failures that deliver nothing. Expected bytes were written by
// hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patient_lookup.h"
#include "records/definition_record.h"
#include "records/link_target_record.h"
#include "records/linked_record.h"
#include "records/patient_record.h"
#include "records/patient_summary.h"
#include "services_fixture.h"

namespace {

namespace pr = patient_record;
namespace ps = patient_summary;
namespace dr = definition_record;
namespace lr = linked_record;
namespace lt = link_target_record;

struct PatientRow {
  int32_t id = 0, family = 0, guarantor = 0;
  const char *last = "", *first = "", *middle = "", *identity = "", *provider = "";
  uint8_t guarantorFlag = 0, mark = 0, familyByte = 0, relation = 0;
  int32_t birth = 0;
  uint64_t definitions = 0;
  int32_t link1 = 0, link2 = 0;
  uint8_t privatePhone = 0;
};

std::vector<uint8_t> PatientImage(const PatientRow& p) {
  std::vector<uint8_t> r = Blank(pr::kSize);
  PutI32(r.data(), pr::kId, p.id);
  PutI32(r.data(), pr::kFamilyId, p.family);
  PutI32(r.data(), pr::kGuarantorId, p.guarantor);
  PutText(r.data(), pr::kLastName, p.last);
  PutText(r.data(), pr::kFirstName, p.first);
  PutText(r.data(), pr::kMiddle, p.middle);
  PutText(r.data(), pr::kIdentity, p.identity);
  PutPadded(r.data(), pr::kProvider, p.provider);
  PutU8(r.data(), pr::kGuarantorFlag, p.guarantorFlag);
  PutU8(r.data(), pr::kMark, p.mark);
  PutU8(r.data(), pr::kFamilyCode, p.familyByte);
  PutU8(r.data(), pr::kRelation, p.relation);
  PutI32(r.data(), pr::kBirthDate, p.birth);
  std::memcpy(r.data() + pr::kDefinitionFlags.offset, &p.definitions, 8);
  PutI32(r.data(), pr::kLink1, p.link1);
  PutI32(r.data(), pr::kLink2, p.link2);
  PutU8(r.data(), pr::kPrivatePhone, p.privatePhone);
  return r;
}

std::vector<uint8_t> DefinitionImage(uint8_t type, uint8_t number, const std::string& text) {
  std::vector<uint8_t> r = Blank(dr::kSize);
  PutU8(r.data(), dr::kType, type);
  PutU8(r.data(), dr::kNumber, number);
  PutText(r.data(), dr::kText, text.c_str());
  return r;
}

std::vector<uint8_t> LinkedImage(int32_t id, int32_t target) {
  std::vector<uint8_t> r = Blank(lr::kSize);
  PutI32(r.data(), lr::kId, id);
  PutI32(r.data(), lr::kTarget, target);
  return r;
}

std::vector<uint8_t> TargetImage(int32_t id, const char* text, uint8_t flag) {
  std::vector<uint8_t> r = Blank(lt::kSize);
  PutI32(r.data(), lt::kId, id);
  PutText(r.data(), lt::kText, text);
  PutU8(r.data(), lt::kFlag, flag);
  return r;
}

uint64_t Flags(std::initializer_list<int> numbers) {
  uint64_t flags = 0;
  for (int n : numbers) flags |= 1ull << (n - 1);
  return flags;
}

/* Counts the library's searches on the patients' id index. */
struct PatientReads {
  static inline void* real;
  static inline int count = 0;
  static short WINAPI Find(KDB_HANDLE h, short index, const void* key, void* record) {
    if (index == pr::kIndexId) ++count;
    return reinterpret_cast<short(WINAPI*)(KDB_HANDLE, short, const void*, void*)>(real)(
        h, index, key, record);
  }
};

class PatientLookup : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Store(dr::kFile, {DefinitionImage(1, 1, "Standard billing"), DefinitionImage(2, 1, "Premedicate"),
                      DefinitionImage(2, 2, "Latex allergy"),
                      DefinitionImage(2, 10, "Prefers morning appointments")});
  }
  /* The summary of `patient`, starting from a buffer of 0xAB bytes; `reads` the patient reads. */
  short Summary(long patient, std::vector<uint8_t>* summary, int* reads = nullptr) {
    summary->assign(ps::kSize, 0xAB);
    PatientReads::count = 0;
    ReplacedEntry find(PE_KDB_FindRec, reinterpret_cast<void*>(PatientReads::Find));
    PatientReads::real = find.real();
    const short r = GetPatientSummary(nullptr, patient, summary->data());
    if (reads) *reads = PatientReads::count;
    for (short file : {pr::kFile, dr::kFile, lr::kFile, lt::kFile})
      EXPECT_FALSE(IsOpen(file)) << "data file " << file << " left open";
    return r;
  }
};

TEST_F(PatientLookup, OwnGuarantorEveryField) {
  Store(pr::kFile, PatientImage({.id = 1001, .family = 1001, .guarantor = 1001,
                                 .last = "Vasquez-Montgomeryxx", .first = "Alexandrinaelle",
                                 .middle = "M", .identity = "900110001", .provider = "DDS1",
                                 .guarantorFlag = 1, .mark = 1, .relation = pr::kSingle,
                                 .birth = 30845 + 72988, .definitions = Flags({1, 2, 10}),
                                 .privatePhone = 1}));
  std::vector<uint8_t> got;
  int reads = 0;
  ASSERT_EQ(Summary(1001, &got, &reads), 0);
  EXPECT_EQ(reads, 1) << "no second patient read for one's own guarantor";

  std::vector<uint8_t> want = Blank(ps::kSize);
  PutI32(want.data(), ps::kPatient, 1001);
  PutText(want.data(), ps::kIdentity, "900110001");
  PutText(want.data(), ps::kGuarantorIdentity, "900110001");
  PutI32(want.data(), ps::kBirthDate, 30845);  // 12 June 1984, days since 30 December 1899
  PutText(want.data(), ps::kFirstName, "Alexandrinaelle");
  PutText(want.data(), ps::kMiddle, "M");
  PutText(want.data(), ps::kLastName, "Vasquez-Montgomeryxx");
  PutU8(want.data(), ps::kFamilyCode, 1);
  PutText(want.data(), ps::kDefinitions, "Premedicate; Latex allergy; Prefers morning appointments");
  PutText(want.data(), ps::kProvider, "DDS1");
  PutU8(want.data(), ps::kPrivatePhone, 1);
  for (int i = 0; i < ps::kSize; ++i) EXPECT_EQ(got[i], want[i]) << "byte " << i;
}

TEST_F(PatientLookup, AnotherGuarantorGivesTheirNumberLinksAndPhoneFlag) {
  Store(pr::kFile,
        {PatientImage({.id = 2001, .family = 2000, .guarantor = 2000, .last = "Chen",
                       .first = "Mei", .middle = "L", .identity = "800000001", .provider = "DDS2 ",
                       .familyByte = 2, .relation = pr::kChild, .definitions = Flags({2}),
                       .link1 = 31, .privatePhone = 0}),
         PatientImage({.id = 2000, .family = 2000, .guarantor = 2000, .last = "Chen",
                       .first = "Robert", .identity = "800000000", .guarantorFlag = 1,
                       .definitions = Flags({1}), .link1 = 41, .link2 = 42, .privatePhone = 1})});
  Store(lr::kFile, {LinkedImage(31, 61), LinkedImage(41, 51), LinkedImage(42, 52)});
  Store(lt::kFile, {TargetImage(61, "The patient's own", 1), TargetImage(51, "First target", 0),
                    TargetImage(52, "Second target text that is longer", 1)});
  std::vector<uint8_t> got;
  int reads = 0;
  ASSERT_EQ(Summary(2001, &got, &reads), 0);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(FieldText(got, ps::kIdentity), "800000001");
  EXPECT_EQ(FieldText(got, ps::kGuarantorIdentity), "800000000");
  EXPECT_EQ(FieldText(got, ps::kFirstName), "Mei") << "names are the patient's";
  EXPECT_EQ(FieldText(got, ps::kDefinitions), "Latex allergy") << "definitions are the patient's";
  EXPECT_EQ(GetU8(got.data(), ps::kFamilyCode), 4);
  EXPECT_EQ(FieldText(got, ps::kProvider), "DDS2");
  EXPECT_EQ(FieldText(got, ps::kTargetText), "Second target text that ") << "the guarantor's link";
  EXPECT_EQ(GetU8(got.data(), ps::kTargetFlag), 1);
  EXPECT_EQ(GetU8(got.data(), ps::kPrivatePhone), 1) << "the guarantor's flag";
}

TEST_F(PatientLookup, OwnGuarantorIdWithAnotherFamilyIdReadsTheRecordAgain) {
  Store(pr::kFile, PatientImage({.id = 9, .family = 8, .guarantor = 9, .identity = "111222333"}));
  std::vector<uint8_t> got;
  int reads = 0;
  ASSERT_EQ(Summary(9, &got, &reads), 0);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(FieldText(got, ps::kGuarantorIdentity), "111222333");
}

TEST_F(PatientLookup, TheFirstFlaggedTargetIsShown) {
  struct Case {
    const char* what;
    int32_t link1, link2;
    const char* text;
    uint8_t flag;
  };
  // Linked 71-74 lead to targets 81-84; linked 75 leads to a target that does not exist.
  const Case cases[] = {
      {"no links", 0, 0, "", 0},
      {"the first flagged", 71, 0, "Flagged one", 1},
      {"the first not flagged, the second flagged", 72, 73, "Flagged two", 1},
      {"both flagged", 73, 71, "Flagged two", 1},
      {"the first linked record missing", 99, 74, "Flagged four and a long ", 1},
      {"the first target missing", 75, 72, "", 0},
      {"none flagged", 72, 72, "", 0},
  };
  Store(lr::kFile, {LinkedImage(71, 81), LinkedImage(72, 82), LinkedImage(73, 83),
                    LinkedImage(74, 84), LinkedImage(75, 85)});
  Store(lt::kFile, {TargetImage(81, "Flagged one", 1), TargetImage(82, "Not flagged", 0),
                    TargetImage(83, "Flagged two", 7),
                    TargetImage(84, "Flagged four and a long text", 1)});
  int32_t id = 3000;
  for (const Case& c : cases) {
    ++id;
    Store(pr::kFile, PatientImage({.id = id, .family = id, .guarantor = id, .link1 = c.link1,
                                   .link2 = c.link2}));
  }
  id = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> got;
    ASSERT_EQ(Summary(++id, &got), 0);
    EXPECT_EQ(FieldText(got, ps::kTargetText), c.text);
    EXPECT_EQ(GetU8(got.data(), ps::kTargetFlag), c.flag);
  }
}

TEST_F(PatientLookup, BirthDateMiddleInitialAndTheDefinitionCut) {
  const std::string a(61, 'a'), b(61, 'b');
  Store(dr::kFile, {DefinitionImage(2, 20, a), DefinitionImage(2, 21, b)});
  Store(pr::kFile, PatientImage({.id = 5, .family = 5, .guarantor = 5, .first = "Omar",
                                 .middle = " ", .birth = 0, .definitions = Flags({20, 21})}));
  std::vector<uint8_t> got;
  ASSERT_EQ(Summary(5, &got), 0);
  EXPECT_EQ(GetI32(got.data(), ps::kBirthDate), -72988) << "no birth date converted all the same";
  EXPECT_EQ(FieldText(got, ps::kMiddle), "") << "a blank initial is none";
  EXPECT_EQ(FieldText(got, ps::kDefinitions), a + "; " + std::string(99 - 63, 'b'))
      << "the list cut to 99 characters";
  EXPECT_EQ(got[ps::kZero.offset], 0);
}

TEST_F(PatientLookup, AFailedReadDeliversNothing) {
  Store(pr::kFile, PatientImage({.id = 7, .family = 6, .guarantor = 6}));
  ShownDialogs shown;
  for (long patient : {8L, 7L}) {  // no such patient; a guarantor that does not exist
    SCOPED_TRACE(patient);
    std::vector<uint8_t> got;
    EXPECT_EQ(Summary(patient, &got), 101);
    EXPECT_EQ(got, std::vector<uint8_t>(ps::kSize, 0xAB));
  }
  EXPECT_TRUE(shown.lines().empty()) << "not found is never shown";
}

TEST(FamilyCode, FromTheGuarantorMarkAndRelation) {
  struct Case {
    uint8_t guarantorFlag, mark, relation, familyByte, code;
  };
  const Case cases[] = {
      {1, 1, pr::kSingle, 0, 1}, {1, 1, pr::kChild, 2, 1}, {1, 0, pr::kSpouse, 0, 2},
      {0, 1, pr::kSpouse, 1, 2}, {0, 0, pr::kChild, 1, 3}, {0, 0, pr::kChild, 2, 4},
      {0, 0, pr::kChild, 0, 0},  {0, 0, pr::kSingle, 1, 0}, {1, 0, 9, 2, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> r =
        PatientImage({.guarantorFlag = c.guarantorFlag, .mark = c.mark,
                      .familyByte = c.familyByte, .relation = c.relation});
    EXPECT_EQ(FamilyCode(r.data()), c.code)
        << int(c.guarantorFlag) << int(c.mark) << " relation " << int(c.relation) << " byte "
        << int(c.familyByte);
  }
}

TEST(DefinitionList, EndsWithAPlusBeforeReaching190) {
  const std::string t61(61, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::string list;
  };
  const Case cases[] = {
      {"one", {"Premedicate"}, "Premedicate"},
      {"separators", {"A", "B", "C"}, "A; B; C"},
      {"an empty text gets no separator at the start", {"", "B"}, "B"},
      {"189 + 3 would reach 190", {t61, t61, t61, "abc", "d"}, t61 + "; " + t61 + "; " + t61 + " +"},
      {"189 + 2 stays below: the separator is not counted", {t61, t61, t61, "ab", "d"},
       t61 + "; " + t61 + "; " + t61 + "; ab +"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string list;
    for (const std::string& t : c.texts)
      if (!AppendDefinition(&list, t)) break;
    EXPECT_EQ(list, c.list);
  }
}

TEST_F(PatientLookup, DefinitionListTextReadsTheMarkedDefinitionsInOrder) {
  Store(dr::kFile, {DefinitionImage(2, 64, "Number 64"), DefinitionImage(1, 3, "Billing three")});
  struct Case {
    const char* what;
    uint64_t flags;
    short size;
    std::string text;
  };
  const Case cases[] = {
      {"none marked", 0, 100, ""},
      {"1, 2 and 10 in number order", Flags({10, 2, 1}), 100,
       "Premedicate; Latex allergy; Prefers morning appointments"},
      {"one that does not exist is left out", Flags({1, 3, 2}), 100, "Premedicate; Latex allergy"},
      {"flag 63 marks number 64", Flags({64}), 100, "Number 64"},
      {"cut to the buffer", Flags({1, 2}), 10, "Premedica"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> patient = PatientImage({.definitions = c.flags});
    char buffer[120];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(DefinitionListText(nullptr, patient.data(), buffer, c.size), 1);
    EXPECT_EQ(std::string(buffer), c.text);
    EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer";
    EXPECT_FALSE(IsOpen(dr::kFile));
  }
}

TEST_F(PatientLookup, DefinitionListTextWithoutTheFileWritesNothing) {
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(dr::kFile), 0);
  ShownDialogs shown;
  driver.Expect(PressOk(9048));
  const std::vector<uint8_t> patient = PatientImage({.definitions = Flags({1})});
  char buffer[20] = "untouched";
  EXPECT_EQ(DefinitionListText(nullptr, patient.data(), buffer, sizeof buffer), KDB_ERR_EXCLUSIVE);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"message 9048 47 0 0"});
}

}  // namespace
