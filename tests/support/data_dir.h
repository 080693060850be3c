/*
** data_dir.h - a fresh, empty data directory for each test.
**
** DataDirTest makes a new folder under %TEMP% before each test, points the suite at it
** (PELLORA_DATA, which the utility library reads first) and removes it, with everything in it,
** afterwards. Derive a fixture from it, or use TempDataDir directly.
*/
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "folders.h" /* RemoveTree, BinaryDir */

/* After a test changed a settings file by hand (not through the utility library), as an
** administrator's edit would: the library sees the change once it looks at the file again, at
** most 50 ms on. This waits that long. */
inline void AwaitSettingsLook() { Sleep(80); }

class TempDataDir {
 public:
  TempDataDir();
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;
  const std::string& path() const { return path_; }
  /* path() + "\\" + name */
  std::string File(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

class DataDirTest : public ::testing::Test {
 protected:
  const std::string& DataDir() const { return dir_.path(); }
  std::string DataFile(const std::string& name) const { return dir_.File(name); }

 private:
  TempDataDir dir_;
};
