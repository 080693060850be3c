/*
** search_fixture.h - a practice of 27 patients in 19 addresses for the patient search tests,
** with the ids of a window's lines to compare against tables.
**
** Index orders (every order the tests rely on, worked out by hand):
**   last name (20), chart (23), identity (24): ids 101-127 in order (101 Adams Alice ...
**     126 Smith Zach, 127 Young Amy); first name (22): the same, except Amy (127) after
**     Alice (101);
**   preferred name (27): as ids, except Renie (109) after Rae (118);
**   phone (51): 202 0100 (103, 104), 205 0150 (108, 109), 203 0200 (105, 106),
**     206 0250 (110, 111), 201 0300 (101, 102), 207 0350 (112, 113), 204 0400 (107),
**     209 0450 (115), 208 0500 (114), 210 0600 (116, 117), then 211-219 at 0700-1500
**     (118-126); 127 has no address.
** Archived: 105, 110. Non-patient: 103. Inactive: 107. Marked: 106, 113.
** Not guarantors: 101, 104, 106, 109, 110, 113, 117 (the others are).
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "search_window.h"

struct TestPatient {
  long id, family;
  const char *last, *first, *middle, *preferred, *chart, *identity;
  uint8_t status, guarantor, mark;
  long address, birth;
  const char* provider;
};

class SearchTest : public DbTest {
 protected:
  void SetUp() override;
  /* The patient ids of the window's lines. */
  static std::vector<long> IdsOf(const SearchWindow& window);
  /* Searches `text` with `options` and returns the ids. */
  std::vector<long> Find(const char* text, const SearchOptions& options, SearchWindow* window);
  /* Adds or rewrites one patient record (the patient file opened and closed around it). */
  void AddPatient(const TestPatient& p);
  void DeletePatient(long id);

  const FileDescriptor* patients = DescriptorForFile(18);
};

SearchOptions Mode(int mode);
