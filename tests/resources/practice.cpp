/* practice.cpp - see practice.h. */
#include "practice.h"

const std::vector<TestResource>& FillPractice() {
  static const std::vector<TestResource> practice = {
      // type, id, last, first, middle, title, class, inactive, text at 296
      {1, "DDS1", "Marsh", "Helen", "A", "DDS", 0, 0, "4700112233"},
      {1, "DDS2", "Castillo", "Omar", "", "DMD", 0, 0, ""},
      {1, "DDS9", "Fenn", "Walter", "J", "DDS", 0, 1, "4700112299"},
      {1, "HYG1", "Nandakumar", "Priya", "S", "RDH", 1, 0, "4700112244"},
      {1, "XTR1", "Young", "Zed", "", "", 2, 0, "123456789"},
      {2, "FD01", "Ruiz", "Jenna", "M", "Front desk", 0, 0, "4700112255"},
      {2, "FD02", "Abbott", "Carl", "", "Front desk", 0, 1, ""},
      {3, "OP1", "", "", "", "Operatory 1 - Hygiene", 0, 0, ""},
      {3, "SURG", "", "", "", "Surgery suite and recovery", 0, 0, ""},
  };
  return practice;
}

std::vector<TestResource> FillPracticeWithoutStaff() {
  std::vector<TestResource> practice;
  for (const TestResource& r : FillPractice())
    if (r.type != 2) practice.push_back(r);
  return practice;
}

const std::vector<TestResource>& SortPractice() {
  static const std::vector<TestResource> practice = {
      {1, "DDS1", "Marsh", "Helen", "A", "DDS", 0, 0, ""},
      {1, "hyg2", "Quill", "Ada", "", "RDH", 1, 0, ""},
      {1, "HYG1", "Nandakumar", "Priya", "S", "RDH", 1, 0, ""},
      {1, "DDS9", "Fenn", "Walter", "J", "DDS", 0, 1, ""},
      {1, "XTR1", "Young", "Zed", "", "", 2, 0, ""},
      {2, "AS02", "Lee", "Marcus", "", "Assistant", 0, 0, ""},
      {2, "AS01", "Lee", "Marcus", "", "Assistant", 0, 0, ""},
      {2, "FD02", "abbott", "carl", "", "Front desk", 0, 1, ""},
  };
  return practice;
}

const TestResource* FindResource(const std::vector<TestResource>& practice,
                                 const std::string& id) {
  for (const TestResource& r : practice) {
    std::string padded = r.id;
    padded.resize(4, ' ');
    if (padded == id) return &r;
  }
  return nullptr;
}
