/* resource_fixture.cpp - see resource_fixture.h. */
#include "resource_fixture.h"

#include <commctrl.h>

#include <cstring>

#include "kdb.h"
#include "records/resource_record.h"

namespace rec = resource_record;

std::vector<uint8_t> ResourceImage(const TestResource& r) {
  std::vector<uint8_t> image(rec::kSize, 0);
  uint8_t* p = image.data();
  PutU8(p, rec::kType, r.type);
  PutPadded(p, rec::kId, r.id);
  PutText(p, rec::kLastName, r.last);
  PutText(p, rec::kFirstName, r.first);
  PutText(p, rec::kMiddle, r.middle);
  PutText(p, rec::kTitle, r.title);
  PutU8(p, rec::kClass, r.cls);
  PutU8(p, rec::kInactive, r.inactive);
  PutText(p, rec::kTaxId, r.taxId);
  return image;
}

void StoreResources(const std::vector<TestResource>& resources) {
  const KDB_SESSION session = KDB_StartSession(1);
  ASSERT_NE(session, 0);
  const KDB_HANDLE file = KDB_OpenFile(session, rec::kFile);
  ASSERT_NE(file, 0);
  for (const TestResource& r : resources) {
    std::vector<uint8_t> image = ResourceImage(r);
    EXPECT_NE(KDB_AddRec(file, image.data()), 0) << r.id << " error "
                                                 << KDB_GetLastErrorNum(session);
  }
  KDB_CloseFile(file);
  KDB_EndSession(session);
}

ListWindow::ListWindow(DWORD style) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  owner_ = CreateWindowExA(0, "STATIC", "resource list test", WS_POPUP, 0, 0, 400, 300, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  list_ = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0,
                          400, 300, owner_, nullptr, GetModuleHandleA(nullptr), nullptr);
}

RscListCtrlInfo ListWindow::Request() const {
  RscListCtrlInfo request{};
  request.owner = owner_;
  request.list = list_;
  return request;
}

ListWindow::~ListWindow() {
  if (owner_) DestroyWindow(owner_);
}

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string Cell(HWND list, int row, int column) {
  char text[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

static int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  return static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
}

std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  const int columns = ColumnCount(list);
  for (int row = 0; row < RowCount(list); ++row) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += (c ? "|" : "") + Cell(list, row, c);
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> Ids(HWND list) {
  std::vector<std::string> ids;
  for (int row = 0; row < RowCount(list); ++row) ids.push_back(Cell(list, row, 0));
  return ids;
}

std::vector<uint8_t> Block(HWND list, int row) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam)
    return {};
  const auto* p = reinterpret_cast<const uint8_t*>(item.lParam);
  return std::vector<uint8_t>(p, p + rec::kSize);
}

std::vector<std::string> Columns(HWND list) {
  std::vector<std::string> columns;
  for (int c = 0; c < ColumnCount(list); ++c) {
    char title[64] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    SendMessageA(list, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    columns.push_back(std::string(title) + " " + std::to_string(column.cx));
  }
  return columns;
}

/* ---- the debug monitor: a 4096-byte shared buffer (writer's process id, then the text) and two
** events, "buffer ready" set by the monitor and "data ready" set by the writer ---- */

static const char kMark[] = "resource tests: debug capture mark";

DebugOutputCapture::DebugOutputCapture() {
  InitializeCriticalSection(&lock_);
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                "DBWIN_BUFFER");
  if (mapping_ && GetLastError() == ERROR_ALREADY_EXISTS) {  // another monitor runs
    CloseHandle(mapping_);
    mapping_ = nullptr;
    return;
  }
  bufferReady_ = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY");
  dataReady_ = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
  markSeen_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  view_ = mapping_ ? static_cast<const char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0))
                   : nullptr;
  if (view_ && bufferReady_ && dataReady_ && markSeen_)
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

DebugOutputCapture::~DebugOutputCapture() {
  InterlockedExchange(&stop_, 1);
  if (thread_) {
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
  }
  if (view_) UnmapViewOfFile(view_);
  for (HANDLE h : {mapping_, bufferReady_, dataReady_, markSeen_})
    if (h) CloseHandle(h);
  DeleteCriticalSection(&lock_);
}

DWORD WINAPI DebugOutputCapture::Run(void* param) {
  auto* self = static_cast<DebugOutputCapture*>(param);
  SetEvent(self->bufferReady_);
  while (!self->stop_) {
    if (WaitForSingleObject(self->dataReady_, 50) != WAIT_OBJECT_0) continue;
    DWORD pid;
    memcpy(&pid, self->view_, sizeof pid);
    const std::string text(self->view_ + sizeof pid, strnlen(self->view_ + sizeof pid,
                                                            4096 - sizeof pid));
    SetEvent(self->bufferReady_);
    if (pid != GetCurrentProcessId()) continue;
    if (text == kMark) {
      SetEvent(self->markSeen_);
      continue;
    }
    EnterCriticalSection(&self->lock_);
    self->texts_.push_back(text);
    LeaveCriticalSection(&self->lock_);
  }
  return 0;
}

std::vector<std::string> DebugOutputCapture::Texts() {
  // The mark goes through the buffer after every earlier text, so once it is seen they are in.
  if (thread_) {
    OutputDebugStringA(kMark);
    WaitForSingleObject(markSeen_, 5000);
  }
  EnterCriticalSection(&lock_);
  std::vector<std::string> texts = texts_;
  LeaveCriticalSection(&lock_);
  return texts;
}
