/*
** resource_fixture.h - what the resource tests share: resource records stored in the test's
** practice database, a list-view control in a hidden window of the test's own with readers for
** its rows, columns and row blocks, and a capture of this process's debugger output.
*/
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "Lbrsc.h"

/* One resource as the tests store it (data file 6). */
struct TestResource {
  uint8_t type; /* 1 provider, 2 staff, 3 operatory */
  const char* id;
  const char* last;
  const char* first;
  const char* middle;
  const char* title;
  uint8_t cls;      /* class byte */
  uint8_t inactive; /* inactive byte */
  const char* taxId; /* the text at offset 296 */
};

/* The 667-byte record image of a resource: id blank-padded, texts NUL-terminated. */
std::vector<uint8_t> ResourceImage(const TestResource& r);
/* Adds the resources under a session of the test's own. */
void StoreResources(const std::vector<TestResource>& resources);

/* A report-style list view in a hidden top-level window; `style` adds list-view styles. */
class ListWindow {
 public:
  explicit ListWindow(DWORD style = 0);
  ~ListWindow();
  ListWindow(const ListWindow&) = delete;
  ListWindow& operator=(const ListWindow&) = delete;
  HWND owner() const { return owner_; }
  HWND list() const { return list_; }
  /* A cleared fill request for this control, owned by its window. */
  RscListCtrlInfo Request() const;

 private:
  HWND owner_ = nullptr;
  HWND list_ = nullptr;
};

/* Readers of a list view's contents. */
int RowCount(HWND list);
std::string Cell(HWND list, int row, int column);
/* Every row as its cell texts, "ID|second|third" (as many cells as the control has columns). */
std::vector<std::string> Rows(HWND list);
/* The first cell of every row. */
std::vector<std::string> Ids(HWND list);
/* The row's data block (667 bytes; empty when the row has none). */
std::vector<uint8_t> Block(HWND list, int row);
/* The columns as "title width". */
std::vector<std::string> Columns(HWND list);

/* Collects the texts this process writes to the debugger output while it lives (the system's
** debug-monitor protocol; texts of other processes are left out). */
class DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;
  bool ok() const { return thread_ != nullptr; }
  /* The texts received so far, including every text written before the call. */
  std::vector<std::string> Texts();

 private:
  static DWORD WINAPI Run(void* self);
  HANDLE mapping_ = nullptr, bufferReady_ = nullptr, dataReady_ = nullptr, thread_ = nullptr;
  HANDLE markSeen_ = nullptr;
  const char* view_ = nullptr;
  CRITICAL_SECTION lock_;
  std::vector<std::string> texts_;
  volatile LONG stop_ = 0;
};
