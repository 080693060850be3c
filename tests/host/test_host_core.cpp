/*
** test_host_core.cpp - the host's start-up and hand-off logic called in this process: reading the
** command line, taking a hand-off into the real clinical-record module ORVALLE.DLL with and
** without an open record, and a hand-off whose new copy cannot be started.
*/
#include <gtest/gtest.h>

#include <string>

#include "binding.h"
#include "command_line.h"
#include "dates.h"
#include "hand_off.h"
#include "hand_off_record.h"
#include "host_state.h"
#include "main_window.h"
#include "modal_driver.h"
#include "module_binding.h"

namespace {

struct CommandLineCase {
  const char* line;
  bool runs;
  long patient;
  long date;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, ReadsPatientAndDate) {
  const CommandLineCase& c = GetParam();
  long patient = -7, date = -7;
  EXPECT_EQ(ReadCommandLine(c.line, &patient, &date), c.runs);
  EXPECT_EQ(patient, c.runs ? c.patient : -7);
  EXPECT_EQ(date, c.runs ? c.date : -7);
}

// Only the first 39 characters count: a date starting at character 40 is not read.
const std::string kLongLine = "17" + std::string(37, ' ') + "80000";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(CommandLineCase{"1001 80000", true, 1001, 80000},
                      CommandLineCase{"1001", true, 1001, 0},
                      CommandLineCase{"chart", true, 0, 0},
                      CommandLineCase{"  42   -3 junk", true, 42, -3},
                      CommandLineCase{"42 x 80000", true, 42, 0},
                      CommandLineCase{kLongLine.c_str(), true, 17, 0},
                      CommandLineCase{"", false, 0, 0},
                      CommandLineCase{nullptr, false, 0, 0}));

TEST(ModuleBorder, ConvertsSuiteDaysAndKeepsNoDate) {
  EXPECT_EQ(DateToModule(0), 0);
  EXPECT_EQ(DateToModule(72988), 0);
  EXPECT_EQ(DateToModule(72989), 1);
  EXPECT_EQ(DateToModule(119362), 46374);  // 18 December 2026
}

// Day numbers of 18 December 2026.
constexpr long kSuiteDec18 = 119362;

// A hand-off mapping of this test only (unnamed) and the real module bound as the host binds it.
class HandOffReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BindClinicalRecord());
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  hand_off_record::kSize, nullptr);
    ASSERT_TRUE(mapping_);
    Host().patient = 1001;
  }
  void TearDown() override {
    ReleaseClinicalRecord();
    CloseHandle(mapping_);
  }
  void Write(long patient, long date) {
    void* view = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, hand_off_record::kSize);
    ASSERT_TRUE(view);
    hand_off_record::Put(static_cast<unsigned char*>(view), patient, date);
    UnmapViewOfFile(view);
  }
  HANDLE mapping_ = nullptr;
};

TEST_F(HandOffReceive, RefusedByModuleLeavesCurrentPatient) {
  Write(2002, kSuiteDec18);  // no record is open, so the module refuses
  ReceiveHandOff(nullptr, mapping_, 1);
  EXPECT_EQ(Host().patient, 1001);
}

TEST_F(HandOffReceive, UnreadableMappingIsIgnored) {
  ReceiveHandOff(nullptr, nullptr, 1);
  EXPECT_EQ(Host().patient, 1001);
}

// What the open record showed after the hand-off, seen from a timer inside ClMain's loop.
struct InsideRecord {
  HANDLE mapping;
  long patientAfter = 0;
  std::string patientText, dateText, title;
};
InsideRecord* g_inside = nullptr;

std::string Text(HWND window, int id) {
  char buffer[128] = {};
  GetDlgItemTextA(window, id, buffer, sizeof buffer);
  return buffer;
}

void CALLBACK HandOffThenClose(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  ReceiveHandOff(nullptr, g_inside->mapping, 1);
  g_inside->patientAfter = Host().patient;
  HWND record = FindWindowA("OrvalleClinicalRecord", nullptr);
  char title[128] = {};
  GetWindowTextA(record, title, sizeof title);
  g_inside->title = title;
  g_inside->patientText = Text(record, 101);
  g_inside->dateText = Text(record, 102);
  RequestClose(nullptr);
}

TEST_F(HandOffReceive, TakenByOpenRecordBecomesCurrentPatient) {
  Write(2002, kSuiteDec18);
  InsideRecord inside{mapping_};
  g_inside = &inside;
  ASSERT_TRUE(SetTimer(nullptr, 0, 10, HandOffThenClose));
  // Returns only once the close request inside its loop has closed the record.
  EXPECT_EQ(CallClMain(nullptr, 1001, DateToModule(kSuiteDec18 - 1), nullptr), 1);
  g_inside = nullptr;
  EXPECT_EQ(inside.patientAfter, 2002);
  EXPECT_EQ(inside.title, "Clinical Record - Patient 2002");
  EXPECT_EQ(inside.patientText, "Patient: 2002");
  EXPECT_EQ(inside.dateText, "Date: 12/18/2026");
  EXPECT_FALSE(FindWindowA("OrvalleClinicalRecord", nullptr));
}

// No running copy's window and the start of a new copy fails (the library cannot be made to fail
// it on demand): message 3196 with the start's error code, and the hand-off answers 0.
UINT WINAPI RefusedStart(const char*, short) { return 2; }

TEST(HandOffSend, FailedStartOfNewCopyIsReported) {
  ASSERT_FALSE(FindWindowA("Torvane", nullptr));
  ModalDriver driver;
  std::string shown;
  driver.Expect([&](HWND box) {
    shown = ModalDriver::Title(box) + "\n" + ModalDriver::Joined(box);
    ModalDriver::Press(box, IDOK);
  });
  void* real = PlatformReplaceEntry(PE_PlrStartProgram, reinterpret_cast<void*>(&RefusedStart));
  const int result = HandOffPatient(nullptr, 2002, kSuiteDec18, 1);
  PlatformReplaceEntry(PE_PlrStartProgram, real);
  EXPECT_EQ(result, 0);
  EXPECT_NE(shown.find("3196"), std::string::npos) << shown;
  EXPECT_NE(shown.find("start error 2"), std::string::npos) << shown;
  EXPECT_EQ(driver.Unexpected(), 0);
}

}  // namespace
