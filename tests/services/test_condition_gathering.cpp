// Condition gathering against the real database: a patient's procedure history as of a date,
// counted into the 60-byte condition summary. The expected summaries were worked out by hand
// from the rules (tooth groups, partners, contact positions, quadrants); every counter not named
// in a case is 0.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "condition_gathering.h"
#include "dates.h"
#include "records/condition_summary.h"
#include "records/history_record.h"
#include "records/procedure_code_record.h"
#include "services_fixture.h"

namespace {

namespace cs = condition_summary;
namespace hr = history_record;
namespace pc = procedure_code_record;

enum CodeId : int32_t {
  kMissGT1 = 1500, kMissByDate, kPrimGT1, kPrimByDate, kDeep, kCaries, kIncipient, kRecurrent,
  kPoorMargin, kFracturedRest, kFracturedTooth, kNonFunctional, kOpenMesial, kOpenDistal,
  kUnerupted, kAbscess,
  kSwitch = 1520,    /* a dentition switch */
  kExemptCaries,     /* "15105" whose byte 192 exempts it from the surface count */
  kBlankedDeep,      /* "  15104  " */
  kSwitchUnerupted,  /* "15114" that is also a dentition switch */
  kExam,             /* "00120", no finding */
  kLetters,          /* "FX1" */
  kNoSuchCode = 9999 /* not in the code file */
};

struct CodeRow {
  int32_t id;
  const char* text;
  uint8_t exempt, dentition;
};
const CodeRow kCodes[] = {
    {kMissGT1, "15100", 0, 0},   {kMissByDate, "15101", 0, 0},  {kPrimGT1, "15102", 0, 0},
    {kPrimByDate, "15103", 0, 0}, {kDeep, "15104", 0, 0},       {kCaries, "15105", 0, 0},
    {kIncipient, "15106", 0, 0}, {kRecurrent, "15107", 0, 0},   {kPoorMargin, "15108", 0, 0},
    {kFracturedRest, "15109", 0, 0}, {kFracturedTooth, "15110", 0, 0},
    {kNonFunctional, "15111", 0, 0}, {kOpenMesial, "15112", 0, 0}, {kOpenDistal, "15113", 0, 0},
    {kUnerupted, "15114", 0, 0}, {kAbscess, "15115", 0, 0},     {kSwitch, "09990", 0, 2},
    {kExemptCaries, "15105", 1, 0}, {kBlankedDeep, "  15104  ", 0, 0},
    {kSwitchUnerupted, "15114", 0, 2}, {kExam, "00120", 0, 0}, {kLetters, "FX1", 0, 0},
};

/* The day the summaries are made for: 15 June 2024. One year earlier, the cutoff, is 15 June
** 2023, 366 days before (29 February 2024 lies between). */
long AsOf() { return DateMake(2024, 6, 15); }
constexpr int kCutoffDaysBefore = 366;
constexpr int kOpen = INT_MIN;

struct Entry {
  uint8_t kind;
  int daysBefore; /* the entry's date: that many days before the summary's day (negative: after) */
  int32_t code;
  uint8_t tooth;
  const char* surfaces = "";
  int endDaysAfter = kOpen; /* the finding's end: that many days after the summary's day */
};

struct Counter {
  RecordField field;
  int value;
};

struct Case {
  const char* what;
  std::vector<Entry> entries;
  std::vector<Counter> expected;
};

constexpr int UP = 0, UA = 1, LP = 2, LA = 3; /* tooth groups */
const RecordField Q = cs::kQuadrants, P = cs::kPermanentPresent, PRIM = cs::kPrimaryPresent;

const Case kCases[] = {
    {"no history: an untouched dentition", {}, {{Q, 4}, {P, 32}}},
    {"tooth 3 missing by date 200 days ago: missing recently, upper posterior",
     {{'m', 200, kMissByDate, 3}}, {{Q, 4}, {P, 31}, {cs::kMissingRecently[UP], 1}}},
    {"the same two years ago: missing long ago",
     {{'m', 730, kMissByDate, 3}}, {{Q, 4}, {P, 31}, {cs::kMissingLongAgo[UP], 1}}},
    {"missing by date exactly one year ago is recent",
     {{'m', kCutoffDaysBefore, kMissByDate, 8}}, {{Q, 4}, {P, 31}, {cs::kMissingRecently[UA], 1}}},
    {"missing by date a day before that is long ago",
     {{'m', kCutoffDaysBefore + 1, kMissByDate, 24}},
     {{Q, 4}, {P, 31}, {cs::kMissingLongAgo[LA], 1}}},
    {"missing for more than a year whatever the entry's date",
     {{'m', 10, kMissGT1, 30}}, {{Q, 4}, {P, 31}, {cs::kMissingLongAgo[LP], 1}}},
    {"missing third molars are counted nowhere",
     {{'m', 10, kMissGT1, 1}, {'m', 10, kMissGT1, 16}, {'m', 10, kMissGT1, 17},
      {'m', 10, kMissByDate, 32}},
     {{Q, 4}, {P, 28}}},
    {"findings on a missing tooth are not counted",
     {{'m', 10, kMissGT1, 3}, {'m', 10, kDeep, 3}, {'m', 10, kCaries, 3, "11000"}},
     {{Q, 4}, {P, 31}, {cs::kMissingLongAgo[UP], 1}}},
    {"a quadrant whose teeth are all missing is not counted",
     {{'m', 10, kMissGT1, 1}, {'m', 10, kMissGT1, 2}, {'m', 10, kMissGT1, 3},
      {'m', 10, kMissGT1, 4}, {'m', 10, kMissGT1, 5}, {'m', 10, kMissGT1, 6},
      {'m', 10, kMissGT1, 7}, {'m', 10, kMissGT1, 8}},
     {{Q, 3}, {P, 24}, {cs::kMissingLongAgo[UP], 4}, {cs::kMissingLongAgo[UA], 3}}},
    {"a quadrant counts for a position that stands without a tooth",
     {{'c', 400, kSwitch, 1}, {'m', 10, kMissGT1, 2}, {'m', 10, kMissGT1, 3},
      {'m', 10, kMissGT1, 4}, {'m', 10, kMissGT1, 5}, {'m', 10, kMissGT1, 6},
      {'m', 10, kMissGT1, 7}, {'m', 10, kMissGT1, 8}},
     {{Q, 4}, {P, 24}, {cs::kMissingLongAgo[UP], 4}, {cs::kMissingLongAgo[UA], 3}}},
    {"a dentition switch on tooth 4 makes primary A present",
     {{'c', 400, kSwitch, 4}}, {{Q, 4}, {P, 31}, {PRIM, 1}}},
    {"a second switch on the same tooth restores it",
     {{'c', 400, kSwitch, 4}, {'c', 100, kSwitch, 4}}, {{Q, 4}, {P, 32}}},
    {"only the tooth standing in a place is counted, not its partner",
     {{'c', 400, kSwitch, 5}, {'m', 500, kDeep, 5}, {'m', 10, kDeep, 34}},
     {{Q, 4}, {P, 31}, {PRIM, 1}, {cs::kDeepCaries, 1}}},
    {"a switch on tooth 1, which has no partner, ends the entry there",
     {{'c', 400, kSwitchUnerupted, 1}}, {{Q, 4}, {P, 31}}},
    {"a switch on primary T goes on to the entry's finding",
     {{'c', 400, kSwitchUnerupted, 52}}, {{Q, 4}, {P, 31}, {PRIM, 1}, {cs::kUnerupted, 1}}},
    {"open contact distal on 5 and mesial on 4 are one contact",
     {{'m', 10, kOpenDistal, 5}, {'m', 10, kOpenMesial, 4}},
     {{Q, 4}, {P, 32}, {cs::kOpenContacts, 1}}},
    {"contacts at the arch ends and both midlines",
     {{'m', 10, kOpenDistal, 1}, {'m', 10, kOpenDistal, 32}, {'m', 10, kOpenMesial, 8},
      {'m', 10, kOpenMesial, 9}, {'m', 10, kOpenMesial, 24}, {'m', 10, kOpenMesial, 25},
      {'m', 10, kOpenDistal, 16}, {'m', 10, kOpenDistal, 17}},
     {{Q, 4}, {P, 32}, {cs::kOpenContacts, 6}}},
    {"a primary tooth uses its successor's contacts",
     {{'c', 400, kSwitch, 4}, {'m', 10, kOpenDistal, 33}, {'m', 10, kOpenMesial, 3}},
     {{Q, 4}, {P, 31}, {PRIM, 1}, {cs::kOpenContacts, 1}}},
    {"caries on surfaces 1 and 3 and again on 1 are 2 surfaces",
     {{'m', 10, kCaries, 19, "10100"}, {'m', 5, kCaries, 19, "10000"}},
     {{Q, 4}, {P, 32}, {cs::kCariousSurfaces, 2}}},
    {"caries surfaces add up over teeth",
     {{'m', 10, kCaries, 3, "11111"}, {'m', 10, kCaries, 14, "00001"}},
     {{Q, 4}, {P, 32}, {cs::kCariousSurfaces, 6}}},
    {"caries of another kind, or with an exempt code, or incipient, are not counted",
     {{'c', 10, kCaries, 19, "11111"}, {'m', 10, kExemptCaries, 20, "11111"},
      {'m', 10, kIncipient, 21, "11111"}},
     {{Q, 4}, {P, 32}}},
    {"each finding counts a tooth once",
     {{'m', 10, kDeep, 2}, {'m', 20, kDeep, 2}, {'m', 10, kDeep, 3}, {'m', 10, kAbscess, 4},
      {'m', 10, kRecurrent, 5}, {'m', 10, kNonFunctional, 6}, {'m', 10, kFracturedTooth, 7},
      {'m', 10, kFracturedRest, 8}, {'m', 10, kPoorMargin, 9}},
     {{Q, 4}, {P, 32}, {cs::kDeepCaries, 2}, {cs::kPeriapicalAbscess, 1},
      {cs::kRecurrentCaries, 1}, {cs::kNonFunctional, 1}, {cs::kFracturedTooth, 1},
      {cs::kFracturedRestoration, 1}, {cs::kPoorMargin, 1}}},
    {"unerupted teeth, third molars among them",
     {{'m', 10, kUnerupted, 1}, {'m', 10, kUnerupted, 17}, {'m', 10, kUnerupted, 5}},
     {{Q, 4}, {P, 32}, {cs::kUnerupted, 3}, {cs::kUneruptedThirdMolars, 2}}},
    {"a finding that ended on or before the day is ignored, one ending later is not",
     {{'m', 30, kMissGT1, 3, "", 0}, {'m', 30, kDeep, 4, "", -1}, {'m', 30, kDeep, 5, "", 1},
      {'c', 30, kRecurrent, 7, "", -5}},
     {{Q, 4}, {P, 32}, {cs::kDeepCaries, 1}, {cs::kRecurrentCaries, 1}}},
    {"an entry after the day is ignored, one on the day counts",
     {{'m', -1, kDeep, 3}, {'m', 0, kAbscess, 4}}, {{Q, 4}, {P, 32}, {cs::kPeriapicalAbscess, 1}}},
    {"entries of kinds Z and _ are ignored",
     {{'Z', 10, kDeep, 3}, {'_', 10, kAbscess, 4}, {'Z', 10, kSwitch, 4}}, {{Q, 4}, {P, 32}}},
    {"teeth outside 1-52 are ignored",
     {{'m', 10, kDeep, 0}, {'m', 10, kDeep, 53}, {'c', 10, kSwitch, 60}}, {{Q, 4}, {P, 32}}},
    {"a primary tooth lost prematurely 100 days ago",
     {{'c', 400, kSwitch, 4}, {'m', 100, kPrimByDate, 33}},
     {{Q, 4}, {P, 31}, {cs::kPrimaryLostRecently[UP], 1}, {cs::kMissingRecently[UP], 1}}},
    {"a primary tooth lost prematurely over a year ago by its code",
     {{'c', 400, kSwitch, 20}, {'m', 100, kPrimGT1, 43}},
     {{Q, 4}, {P, 31}, {cs::kPrimaryLostLongAgo[LP], 1}, {cs::kMissingLongAgo[LP], 1}}},
    {"a primary tooth lost prematurely, dated before the cutoff",
     {{'c', 700, kSwitch, 11}, {'m', 500, kPrimByDate, 40}},
     {{Q, 4}, {P, 31}, {cs::kPrimaryLostLongAgo[UA], 1}, {cs::kMissingLongAgo[UA], 1}}},
    {"a missing primary tooth whose successor is present is not counted",
     {{'m', 100, kPrimByDate, 33}}, {{Q, 4}, {P, 32}}},
    {"premature loss codes mark no permanent tooth",
     {{'m', 100, kPrimGT1, 3}, {'m', 100, kPrimByDate, 30}}, {{Q, 4}, {P, 32}}},
    {"a primary tooth missing by the permanent teeth's code",
     {{'c', 400, kSwitch, 22}, {'m', 30, kMissByDate, 45}},
     {{Q, 4}, {P, 31}, {cs::kMissingRecently[LA], 1}}},
    {"a code text is matched without its surrounding blanks",
     {{'m', 10, kBlankedDeep, 3}}, {{Q, 4}, {P, 32}, {cs::kDeepCaries, 1}}},
    {"an entry whose code cannot be read matches no configured finding",
     {{'m', 10, kNoSuchCode, 3}, {'c', 10, kExam, 4}}, {{Q, 4}, {P, 32}}},
};

std::vector<uint8_t> CodeImage(const CodeRow& c) {
  std::vector<uint8_t> r = Blank(pc::kSize);
  PutText(r.data(), pc::kCode, c.text);
  PutI32(r.data(), pc::kId, c.id);
  PutU8(r.data(), pc::kCariesExempt, c.exempt);
  PutU8(r.data(), pc::kDentition, c.dentition);
  return r;
}

class ConditionGathering : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    std::vector<std::vector<uint8_t>> codes;
    for (const CodeRow& c : kCodes) codes.push_back(CodeImage(c));
    Store(pc::kFile, codes);
  }

  void StoreHistory(long patient, const std::vector<Entry>& entries) {
    std::vector<std::vector<uint8_t>> images;
    for (const Entry& e : entries) {
      std::vector<uint8_t> r = Blank(hr::kSize);
      PutI32(r.data(), hr::kPatient, patient);
      PutI32(r.data(), hr::kTransaction, ++transaction_);
      PutU8(r.data(), hr::kKind, e.kind);
      PutI32(r.data(), hr::kDate, AsOf() - e.daysBefore);
      PutI32(r.data(), hr::kCodeId, e.code);
      PutU8(r.data(), hr::kTooth, e.tooth);
      for (int i = 0; e.surfaces[i]; ++i) r[hr::kSurfaces.offset + i] = e.surfaces[i] == '1';
      PutI32(r.data(), hr::kEndDate, e.endDaysAfter == kOpen ? 0 : AsOf() + e.endDaysAfter);
      images.push_back(r);
    }
    Store(hr::kFile, images);
  }

  /* The summary gathered for `patient`, starting from `start`. */
  std::vector<uint8_t> Gather(long patient, std::vector<uint8_t> start = Blank(cs::kSize)) {
    EXPECT_EQ(GatherProcData(nullptr, patient, AsOf(), start.data()), 1);
    EXPECT_FALSE(IsOpen(hr::kFile)) << "history file left open";
    EXPECT_FALSE(IsOpen(pc::kFile)) << "procedure code file left open";
    return start;
  }

 private:
  int32_t transaction_ = 0;
};

/* The summary a case expects: the named counters on top of `base`. */
std::vector<uint8_t> Expected(const std::vector<Counter>& counters, uint16_t base = 0) {
  std::vector<uint8_t> s = Blank(cs::kSize);
  for (const RecordField& f : cs::kAll) PutI16(s.data(), f, static_cast<int16_t>(base));
  for (const Counter& c : counters) AddU16(s.data(), c.field, c.value);
  return s;
}

/* "offset=value" for every counter that differs, so a failure says which. */
std::string Differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  std::string out;
  for (const RecordField& f : cs::kAll)
    if (GetU16(got.data(), f) != GetU16(want.data(), f))
      out += " offset " + std::to_string(f.offset) + ": " + std::to_string(GetU16(got.data(), f)) +
             " (expected " + std::to_string(GetU16(want.data(), f)) + ")";
  return out;
}

TEST_F(ConditionGathering, SummariesOfTheCases) {
  long patient = 0;
  for (const Case& c : kCases) StoreHistory(++patient, c.entries);
  patient = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> got = Gather(++patient), want = Expected(c.expected);
    EXPECT_EQ(got, want) << Differences(got, want);
  }
}

TEST_F(ConditionGathering, OnlyThePatientsOwnHistoryCounts) {
  StoreHistory(7, {{'m', 10, kDeep, 3}});
  StoreHistory(8, {{'m', 10, kAbscess, 3}, {'c', 400, kSwitch, 4}});
  StoreHistory(9, {{'m', 10, kNonFunctional, 3}});
  const std::vector<uint8_t> got = Gather(8);
  const std::vector<uint8_t> want = Expected({{Q, 4}, {P, 31}, {PRIM, 1}, {cs::kPeriapicalAbscess, 1}});
  EXPECT_EQ(got, want) << Differences(got, want);
}

TEST_F(ConditionGathering, TheSummaryIsAddedTo) {
  StoreHistory(1, {{'m', 10, kDeep, 3}, {'m', 10, kCaries, 3, "01100"}});
  const std::vector<uint8_t> got = Gather(1, Expected({}, 100));
  const std::vector<uint8_t> want =
      Expected({{Q, 4}, {P, 32}, {cs::kDeepCaries, 1}, {cs::kCariousSurfaces, 2}}, 100);
  EXPECT_EQ(got, want) << Differences(got, want);
}

TEST_F(ConditionGathering, ConfiguredCodesReplaceTheDefaults) {
  // One code for two findings, a finding configured empty (matching a code that cannot be
  // read), and a configured code in other letter case than the code file's.
  WriteSetting("CLINICALRECORD", "PeriapicalAbs", "15104");
  WriteSetting("CLINICALRECORD", "NonFuncTooth", "");
  WriteSetting("CLINICALRECORD", "FracturedRest", "fx1");
  StoreHistory(1, {{'m', 10, kDeep, 3},
                   {'m', 10, kAbscess, 4},
                   {'m', 10, kNoSuchCode, 6},
                   {'m', 10, kExam, 7},
                   {'m', 10, kLetters, 8},
                   {'m', 10, kFracturedRest, 9}});
  const std::vector<uint8_t> got = Gather(1);
  const std::vector<uint8_t> want =
      Expected({{Q, 4}, {P, 32}, {cs::kDeepCaries, 1}, {cs::kPeriapicalAbscess, 1},
                {cs::kNonFunctional, 1}, {cs::kFracturedRestoration, 1}});
  EXPECT_EQ(got, want) << Differences(got, want);
}

TEST_F(ConditionGathering, AHistoryThatCannotBeOpenedGivesAnUntouchedDentition) {
  StoreHistory(1, {{'m', 10, kMissGT1, 3}, {'m', 10, kDeep, 4}});
  OtherSession other;
  ASSERT_NE(other.OpenExclusive(hr::kFile), 0);
  ShownDialogs shown;
  driver.Expect(PressOk(9048));
  const std::vector<uint8_t> got = Gather(1), want = Expected({{Q, 4}, {P, 32}});
  EXPECT_EQ(got, want) << Differences(got, want);
  EXPECT_EQ(shown.lines(), std::vector<std::string>{"message 9048 55 0 0"});
}

/* A set whose member was deleted under it: from the first step on, the library answers 160
** without a record, as often as it is asked (at most 50 times here, so that a walk that does not
** end there fails instead of running for ever). */
struct RestartedSet {
  static inline void* realResult;
  static inline void* realError;
  static inline int steps = 0;
  static inline short pending = 0;
  static short WINAPI Step(KDB_SET, void*) {
    pending = ++steps > 50 ? KDB_ERR_NOT_FOUND : KDB_ERR_RESTART_SET;
    return 0;
  }
  static short WINAPI Result(KDB_SESSION s) {
    return pending ? pending : reinterpret_cast<short(WINAPI*)(KDB_SESSION)>(realResult)(s);
  }
  static short WINAPI Error(KDB_SESSION s) {
    const short e = pending ? pending : reinterpret_cast<short(WINAPI*)(KDB_SESSION)>(realError)(s);
    pending = 0; /* the file number that follows, and every later call, are the library's */
    return e;
  }
};

TEST_F(ConditionGathering, ASetThatMustBeStartedAgainEndsTheWalk) {
  StoreHistory(1, {{'c', 400, kSwitch, 4}, {'m', 10, kDeep, 3}});
  RestartedSet::steps = 0;
  ReplacedEntry step(PE_KDB_NextRecInSet, reinterpret_cast<void*>(RestartedSet::Step));
  ReplacedEntry result(PE_KDB_GetLastResultNum, reinterpret_cast<void*>(RestartedSet::Result));
  ReplacedEntry error(PE_KDB_GetLastErrorNum, reinterpret_cast<void*>(RestartedSet::Error));
  RestartedSet::realResult = result.real();
  RestartedSet::realError = error.real();
  const std::vector<uint8_t> got = Gather(1);
  EXPECT_EQ(RestartedSet::steps, 1) << "one step, answered 160, and the walk ends";
  const std::vector<uint8_t> want = Expected({{Q, 4}, {P, 31}, {PRIM, 1}});
  EXPECT_EQ(got, want) << "the switch counted once, nothing after the restart: "
                       << Differences(got, want);
}

}  // namespace
