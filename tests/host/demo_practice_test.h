/*
** demo_practice_test.h - the demo practice for tests that run the host's services and the clinical
** record in this process: the suite's tool seeds it once per test program (pelloradb create and
** seed-demo, no user) and each test gets a fresh copy in its own data directory, with the host's
** session started on it, locking enabled and suspended as the host runs the module, the service
** table filled, a second session of another user, and a modal driver that fails the test for any
** dialog nothing was queued for.
**
** The demo's records are dated from the day it was seeded (DemoDay): its patient 1001 has exams
** on DemoDay - 735 (no index record), - 560, - 380, - 190 and - 10, a reserved exam on DemoDay,
** periodontal exams on - 190 and - 10, and clinical notes on the days of her visits.
*/
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "data_dir.h"
#include "modal_driver.h"
#include "record_store.h"
#include "service_table.h"

constexpr long kModuleOffset = 72988; /* module day number + 72988 = suite day number */
constexpr long kElena = 1001;         /* the demo patient with everything on file */

/* The lines of an open exam selection dialog's list, in their order. */
std::vector<std::string> ExamListLines(HWND dialog);

/* Selects the row of a select-resource list view whose id (column 0, blanks cut) is `id`, as a
** click on it would; false when no row has it. */
bool SelectRowWithId(HWND list, const std::string& id);

class DemoPracticeTest : public DataDirTest {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  /* The suite day number the demo was seeded on, and as a module day number. */
  static long DemoDay();
  static long ModuleDay() { return DemoDay() - kModuleOffset; }

  /* Logs a user in for this process (once; the login is the process's) and gives the user right
  ** 49 (the clinical-note editor) in this test's copy, where the rights live. */
  void LogInWithNoteRight();

  /* The entry of `slot` as the module receives it. */
  template <class Shape>
  static Shape Slot(int slot) {
    return reinterpret_cast<Shape>(ServiceTable()[slot]);
  }

  ModalDriver driver;
  std::unique_ptr<RecordStore> store; /* another user's session */
};
