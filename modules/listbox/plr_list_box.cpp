/*
** plr_list_box.cpp - the multi-column list box's operations on its rows, its selection, its font
** and its columns. The window procedure and attaching are in list_box_window.cpp, drawing and
** measuring in list_box_draw.cpp.
*/
#include "plr_list_box.h"

#include "module_instance.h"

const char kListColumnProperty[] = "plrLBColumnDataProperty";
const char kListPointerProperty[] = "plrLBPointerProp";

PlrListBox::PlrListBox(int rightButtonMode, int columnCount)
    : columns_(NewColumnBlock()),
      count_(columnCount < 1 ? 1 : CutColumnCount(columnCount)),
      flags_(rightButtonMode ? kListRightButtonMode : 0) {}

PlrListBox::~PlrListBox() {
  if (columns_) GlobalFree(columns_);
}

void PlrListBox::SetRect(int left, int top, int right, int bottom) {
  SetRect(RECT{left, top, right, bottom});
}

void PlrListBox::SetRect(const RECT& rect) {
  PlrArea::SetRect(rect);
  if (window_)
    MoveWindow(window_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
               TRUE);
}

void PlrListBox::Paint(HDC, BOOL, const RECT*) {}

int PlrListBox::Create(HWND parent, DWORD style, int identifier, const RECT& rect) {
  if (window_) return 0;
  DWORD s = style & ~static_cast<DWORD>(LBS_HASSTRINGS);
  if (!(s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) s |= LBS_OWNERDRAWFIXED;
  HWND w = CreateWindowExA(0, "ListBox", "PlrListBox", s, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(identifier)),
                           ModuleInstance(), nullptr);
  if (!w) return 0;
  if (!Attach(w)) {
    DestroyWindow(w);
    return 0;
  }
  return 1;
}

BOOL PlrListBox::Destroy() { return window_ ? DestroyWindow(window_) : FALSE; }

int PlrListBox::AddRecord(UINT message, int index, const char* text, COLORREF colour, LONG value,
                          LONG multiLine) {
  if (!window_) return -1;
  ListRow* row = NewListRow(text, colour, value, multiLine);
  const LRESULT r = SendMessageA(window_, message, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(row));
  if (r == LB_ERR || r == LB_ERRSPACE) FreeListRow(row);  // no delete notice will come for it
  return static_cast<int>(r);
}

int PlrListBox::AddItem(const char* text, COLORREF colour, LONG value, LONG multiLine) {
  return AddRecord(LB_ADDSTRING, 0, text, colour, value, multiLine);
}

int PlrListBox::InsertItem(const char* text, COLORREF colour, LONG value, LONG multiLine,
                           int index) {
  return AddRecord(LB_INSERTSTRING, index, text, colour, value, multiLine);
}

LONG PlrListBox::ItemValue(const ListRow* row) { return window_ && row ? row->value : 0; }

namespace {

/* The record of row `index`, null when the row is missing or has none. */
const ListRow* RowRecord(HWND window, int index) {
  const LRESULT data = SendMessageA(window, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<const ListRow*>(data);
}

bool HasManySelection(HWND window) {
  return (GetWindowLongA(window, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

}  // namespace

LONG PlrListBox::ValueAt(int index) {
  if (!window_) return 0;
  const ListRow* row = RowRecord(window_, index);
  return row && !row->multiLine ? row->value : 0;
}

void PlrListBox::DeleteItem(const DELETEITEMSTRUCT* notice) {
  if (notice) FreeListRow(reinterpret_cast<ListRow*>(notice->itemData));
}

int PlrListBox::RemoveAt(int index) {
  if (!window_) return -1;
  return static_cast<int>(SendMessageA(window_, LB_DELETESTRING, static_cast<WPARAM>(index), 0));
}

int PlrListBox::Count() {
  return window_ ? static_cast<int>(SendMessageA(window_, LB_GETCOUNT, 0, 0)) : -1;
}

const char* PlrListBox::TextAt(int index) {
  if (!window_) return nullptr;
  const ListRow* row = RowRecord(window_, index);
  return row ? row->text : nullptr;
}

int PlrListBox::CompareItem(const COMPAREITEMSTRUCT* notice) {
  if (!notice || !(flags_ & kListSorted)) return -1;
  const ListRow* a = reinterpret_cast<const ListRow*>(notice->itemData1);
  const ListRow* b = reinterpret_cast<const ListRow*>(notice->itemData2);
  if (!a || !b || !a->text || !b->text) return -1;
  const int c = lstrcmpiA(a->text, b->text);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int PlrListBox::SetColumns(int count, int* widths, const int* alignments, int* outWidths,
                           int fill) {
  LockedColumns block(columns_);
  if (!block.get()) return 0;
  RECT client{};
  if (window_) GetClientRect(window_, &client);
  count_ = LayoutListColumns(client.right - client.left, count, widths, alignments, block.get(),
                             outWidths, fill != 0);
  return 1;
}

int PlrListBox::SetItemData(int index, ListRow* row) {
  if (!window_) return -1;
  return static_cast<int>(SendMessageA(window_, LB_SETITEMDATA, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(row)));
}

LRESULT PlrListBox::GetItemData(int index) {
  return window_ ? SendMessageA(window_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) : -1;
}

int PlrListBox::CurrentSelection() {
  return window_ ? static_cast<int>(SendMessageA(window_, LB_GETCURSEL, 0, 0)) : -1;
}

bool PlrListBox::Select(int index, bool on) {
  if (!window_) return false;
  if (HasManySelection(window_))
    return SendMessageA(window_, LB_SETSEL, on ? TRUE : FALSE, index) != LB_ERR;
  return SendMessageA(window_, LB_SETCURSEL, static_cast<WPARAM>(index), 0) != LB_ERR;
}

void PlrListBox::SetSorted(bool on) {
  if (on)
    flags_ |= kListSorted;
  else
    flags_ &= static_cast<WORD>(~kListSorted);
}

bool PlrListBox::SetFont(HFONT font, BOOL redraw) {
  if (window_ && font) SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  return window_ != nullptr;
}

int PlrListBox::Reset() {
  if (!window_) return -1;
  SendMessageA(window_, LB_RESETCONTENT, 0, 0);
  return 1;
}
