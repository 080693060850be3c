/*
** plr_test.h - shared by the utility library's tests: a fixture with a fresh data directory
** whose binding reports (a missing plr32.dll or entry point) fail the test instead of opening a
** message box.
*/
#pragma once
#include <gtest/gtest.h>

#include "binding.h"
#include "data_dir.h"

inline void FailOnBindingReport(const char* text) { ADD_FAILURE() << text; }

class PlrTest : public DataDirTest {
 protected:
  PlrTest() { PlatformSetReporter(FailOnBindingReport); }
};
