// The multi-column list box on real list windows: taking a window over and refusing the wrong
// ones, its rows and their records, drawing rows on a memory bitmap (colours, selection, fields
// in their columns, alignments, focus) and on the window itself (the column lines after a
// paint), the right-button rules with real mouse messages, re-measuring variable rows, sorting,
// and the fonts from the suite's settings.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "data_dir.h"
#include "list_fonts.h"
#include "pixels.h"
#include "plr_list_box.h"

namespace {

constexpr int kListId = 301;

/* What the parent window received. */
struct ParentLog {
  PlrListBox* list = nullptr;  // gets the parent's owner-draw messages
  std::vector<WPARAM> commands;               // WM_COMMAND wParam
  std::vector<std::pair<WPARAM, LPARAM>> rightClicks;  // message 5220
  std::vector<ULONG_PTR> deleted;              // item data of WM_DELETEITEM
} g_log;

LRESULT CALLBACK ParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  PlrListBox* list = g_log.list;
  switch (msg) {
    case WM_COMMAND:
      g_log.commands.push_back(wp);
      return 0;
    case kMsgListRightClick:
      g_log.rightClicks.emplace_back(wp, lp);
      return 0;
    case WM_DRAWITEM:
      if (list) list->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case WM_MEASUREITEM:
      if (list) list->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
      return TRUE;
    case WM_DELETEITEM:
      g_log.deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lp)->itemData);
      if (list) list->DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lp));
      return TRUE;
    case WM_COMPAREITEM:
      return list ? list->CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lp)) : 0;
    default:
      return DefWindowProcA(w, msg, wp, lp);
  }
}

/* A list whose window goes with it (its rows' delete notices still find it). */
struct OwnedList : PlrListBox {
  using PlrListBox::PlrListBox;
  ~OwnedList() override {
    g_log.list = this;
    Destroy();
    g_log.list = nullptr;
  }
};

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = ParentLog{};
    parent_ = MakeTopWindow("ListBoxTestParent", ParentProc, 420, 300);
    ASSERT_NE(parent_, nullptr);
    font_ = PlainFont(16);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    Pump();
    g_log.list = nullptr;
    DeleteObject(font_);
  }

  /* A list of `style` created by `list` at 10,10 (360 x 200) with the plain font. */
  void CreateList(PlrListBox& list, DWORD style) {
    g_log.list = &list;
    ASSERT_EQ(list.Create(parent_, WS_CHILD | WS_VISIBLE | style, kListId, RECT{10, 10, 370, 210}),
              1);
    list.SetFont(font_, FALSE);
    SendMessageA(list.Window(), LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0));
  }
  /* A raw list box window of `style`, not taken over. */
  HWND RawList(DWORD style) {
    return CreateWindowExA(0, "ListBox", "", WS_CHILD | style, 0, 0, 100, 100, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId + 1)), nullptr,
                           nullptr);
  }
  static POINT RowCentre(HWND list, int row) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static std::vector<int> Selected(HWND list) {
    std::vector<int> rows;
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (SendMessageA(list, LB_GETSEL, i, 0) > 0) rows.push_back(i);
    return rows;
  }
  int SelectionChanges() const {
    int n = 0;
    for (WPARAM wp : g_log.commands)
      if (LOWORD(wp) == kListId && HIWORD(wp) == LBN_SELCHANGE) ++n;
    return n;
  }

  HWND parent_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(ListBoxTest, TakesOverOnlyOwnerDrawnListsWithoutStrings) {
  const struct {
    const char* what;
    DWORD style;
    int attached;
  } cases[] = {
      {"owner-draw fixed", LBS_OWNERDRAWFIXED, 1},
      {"owner-draw variable", LBS_OWNERDRAWVARIABLE, 1},
      {"keeps strings", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0},
      {"not owner-drawn", LBS_NOTIFY, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = RawList(c.style);
    const WNDPROC before = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC));
    {
      PlrListBox list(0, 1);
      EXPECT_EQ(list.Attach(w), c.attached);
      EXPECT_EQ(GetPropA(w, kListColumnProperty) != nullptr, c.attached == 1);
      if (c.attached) {
        EXPECT_EQ(GetPropA(w, kListColumnProperty), list.ColumnBlock());
        HGLOBAL pointer = GetPropA(w, kListPointerProperty);
        ASSERT_NE(pointer, nullptr);
        PlrListBox** p = static_cast<PlrListBox**>(GlobalLock(pointer));
        EXPECT_EQ(*p, &list);
        GlobalUnlock(pointer);
        EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), before);
        EXPECT_EQ(list.Attach(RawList(LBS_OWNERDRAWFIXED)), 0) << "a second window";
        EXPECT_EQ(list.Create(parent_, WS_CHILD, kListId, RECT{0, 0, 10, 10}), 0);
      } else {
        EXPECT_EQ(list.Window(), nullptr);
      }
      DestroyWindow(w);
      if (c.attached) {
        EXPECT_EQ(list.Window(), nullptr) << "a window gone is forgotten";
      }
    }
  }
  PlrListBox list(0, 1);
  EXPECT_EQ(list.Attach(nullptr), 0);
}

TEST_F(ListBoxTest, CreatesAnOwnerDrawnListWithoutStrings) {
  const struct {
    DWORD style;
    DWORD expectDraw;
  } cases[] = {{LBS_HASSTRINGS | LBS_NOTIFY, LBS_OWNERDRAWFIXED},
               {LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, LBS_OWNERDRAWVARIABLE}};
  for (const auto& c : cases) {
    PlrListBox list(0, 2);
    g_log.list = &list;
    ASSERT_EQ(list.Create(parent_, WS_CHILD | c.style, kListId, RECT{5, 6, 105, 86}), 1);
    HWND w = list.Window();
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    EXPECT_EQ(style & LBS_HASSTRINGS, 0);
    EXPECT_EQ(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE), static_cast<LONG>(c.expectDraw));
    char text[32] = {}, cls[32] = {};
    GetWindowTextA(w, text, sizeof text);
    GetClassNameA(w, cls, sizeof cls);
    EXPECT_STREQ(text, "PlrListBox");
    EXPECT_STRCASEEQ(cls, "ListBox");
    EXPECT_EQ(GetDlgCtrlID(w), kListId);
    EXPECT_NE(GetPropA(w, kListPointerProperty), nullptr);
    list.Destroy();
    EXPECT_EQ(list.Window(), nullptr);
    EXPECT_FALSE(IsWindow(w));
    g_log.list = nullptr;
  }
}

TEST_F(ListBoxTest, OperationsWithoutAWindow) {
  PlrListBox list(1, 3);
  ListRow row{nullptr, 0, 42, 0};
  EXPECT_EQ(list.Count(), -1);
  EXPECT_EQ(list.AddItem("a", 0, 1, 0), -1);
  EXPECT_EQ(list.InsertItem("a", 0, 1, 0, 0), -1);
  EXPECT_EQ(list.ItemValue(&row), 0);
  EXPECT_EQ(list.ValueAt(0), 0);
  EXPECT_EQ(list.RemoveAt(0), -1);
  EXPECT_EQ(list.TextAt(0), nullptr);
  EXPECT_EQ(list.SetItemData(0, &row), -1);
  EXPECT_EQ(list.GetItemData(0), -1);
  EXPECT_EQ(list.CurrentSelection(), -1);
  EXPECT_FALSE(list.Select(0, true));
  EXPECT_FALSE(list.SetFont(font_, FALSE));
  EXPECT_EQ(list.Reset(), -1);
  EXPECT_FALSE(list.Destroy());
  MEASUREITEMSTRUCT m{};
  EXPECT_EQ(list.MeasureItem(&m), HIWORD(GetDialogBaseUnits()));
  EXPECT_EQ(m.itemHeight, static_cast<UINT>(HIWORD(GetDialogBaseUnits())));
  EXPECT_EQ(list.ColumnCount(), 3);
  EXPECT_EQ(list.Flags() & kListRightButtonMode, kListRightButtonMode);
  EXPECT_EQ(PlrListBox(0, 25).ColumnCount(), 10);
  EXPECT_EQ(PlrListBox(0, 0).ColumnCount(), 1);
}

TEST_F(ListBoxTest, RowsKeepTheirOwnRecords) {
  OwnedList list(0, 3);
  CreateList(list, LBS_NOTIFY);
  char text[] = "first\tone";
  EXPECT_EQ(list.AddItem(text, RGB(1, 2, 3), 11, 0), 0);
  text[0] = 'X';  // the list keeps its own copy
  EXPECT_EQ(list.AddItem("second", 0xFF000000, 22, 0), 1);
  EXPECT_EQ(list.InsertItem("zero", 0, 33, 1, 0), 0);
  EXPECT_EQ(list.InsertItem(nullptr, 0, 44, 0, -1), 3);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_STREQ(list.TextAt(1), "first\tone");
  EXPECT_STREQ(list.TextAt(3), "");
  EXPECT_EQ(list.TextAt(9), nullptr);
  EXPECT_EQ(list.ValueAt(1), 11);
  EXPECT_EQ(list.ValueAt(0), 0) << "a multi-line row has no value";
  EXPECT_EQ(list.ValueAt(9), 0);
  const ListRow* second = reinterpret_cast<const ListRow*>(list.GetItemData(2));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(list.ItemValue(second), 22);
  EXPECT_EQ(second->colour, 0xFF000000u);

  const std::string huge(6000, 'w');
  const int at = list.AddItem(huge.c_str(), 0, 5, 0);
  EXPECT_EQ(std::string(list.TextAt(at)), std::string(kMaxRowText, 'w'));

  const LRESULT removed = list.GetItemData(1);
  EXPECT_EQ(list.RemoveAt(1), 4);  // rows left
  ASSERT_EQ(g_log.deleted.size(), 1u);
  EXPECT_EQ(g_log.deleted[0], static_cast<ULONG_PTR>(removed));
  EXPECT_EQ(list.Reset(), 1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(g_log.deleted.size(), 5u);

  ListRow* mine = NewListRow("mine", 0, 7, 0);
  list.AddItem("placeholder", 0, 1, 0);
  ListRow* old = reinterpret_cast<ListRow*>(list.GetItemData(0));
  EXPECT_NE(list.SetItemData(0, mine), -1);
  EXPECT_EQ(list.ValueAt(0), 7);
  FreeListRow(old);  // replacing does not free the old record
}

TEST_F(ListBoxTest, MovesItsWindowWithItsRectangle) {
  OwnedList list(0, 1);
  CreateList(list, LBS_NOINTEGRALHEIGHT);
  list.SetRect(200, 120, 20, 30);
  EXPECT_EQ(list.Area().left, 20);
  EXPECT_EQ(list.Area().bottom, 120);
  RECT r;
  GetWindowRect(list.Window(), &r);
  MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 120);
}

TEST_F(ListBoxTest, InvalidatesOnlyWhereTheAreaIs) {
  OwnedList list(0, 1);
  CreateList(list, 0);
  list.PlrArea::SetRect(0, 0, 100, 50);
  HWND w = list.Window();
  const struct {
    const char* what;
    bool withRect;
    RECT rect;
    bool invalid;
    RECT update;
  } cases[] = {
      {"outside the area", true, {150, 60, 200, 90}, false, {}},
      {"overlapping", true, {50, 20, 150, 90}, true, {50, 20, 100, 50}},
      {"the whole area", false, {}, true, {0, 0, 100, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ValidateRect(w, nullptr);
    list.InvalidateArea(w, c.withRect ? &c.rect : nullptr, FALSE);
    RECT u{};
    EXPECT_EQ(GetUpdateRect(w, &u, FALSE) != 0, c.invalid);
    if (c.invalid) {
      EXPECT_TRUE(EqualRect(&u, &c.update));
    }
  }
}

class RowDrawing : public ListBoxTest {
 protected:
  void SetUp() override {
    ListBoxTest::SetUp();
    CreateList(list_, LBS_NOTIFY);
    int widths[] = {80, 80, 80, 80, 80};
    list_.SetColumns(4, widths, alignments_, nullptr, 0);
  }
  /* Draws row `row` into a 320 x `height` canvas. */
  void Draw(Canvas& canvas, int row, UINT action, UINT state, int height = 24) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_LISTBOX;
    d.CtlID = kListId;
    d.itemID = row;
    d.itemAction = action;
    d.itemState = state;
    d.hwndItem = list_.Window();
    d.hDC = canvas.dc();
    d.rcItem = RECT{0, 0, 320, height};
    d.itemData = static_cast<ULONG_PTR>(list_.GetItemData(row));
    list_.DrawItem(&d);
  }
  static RECT Column(int i, int height = 24) { return RECT{80 * i, 0, 80 * i + 79, height}; }

  OwnedList list_{0, 4};
  int alignments_[5] = {kAlignLeft, kAlignLeft, kAlignLeft, kAlignLeft, kAlignLeft};
  const COLORREF red_ = RGB(255, 0, 0);
  const COLORREF window_ = GetSysColor(COLOR_WINDOW);
  const COLORREF text_ = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF highlight_ = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF highlightText_ = GetSysColor(COLOR_HIGHLIGHTTEXT);
};

TEST_F(RowDrawing, RedRowUnselectedAndSelected) {
  list_.AddItem("WM\t\tMW", red_, 1, 0);
  {
    Canvas c(320, 24, RGB(1, 2, 3));
    Draw(c, 0, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(c.Pixel(40, 1), window_) << "window background";
    EXPECT_GT(CountOf(c.dc(), Column(0), red_), 20) << "first field in red";
    EXPECT_EQ(CountOf(c.dc(), Column(1), red_), 0) << "nothing in the empty field";
    EXPECT_GT(CountOf(c.dc(), Column(2), red_), 20) << "third field in red";
    EXPECT_EQ(CountOf(c.dc(), Column(3), red_), 0);
    for (int y = 0; y < 24; ++y) {
      EXPECT_EQ(c.Pixel(79, y), text_) << "line after column 0 at " << y;
      EXPECT_EQ(c.Pixel(159, y), text_) << "line after the empty column at " << y;
      EXPECT_EQ(c.Pixel(239, y), text_) << "line after column 2 at " << y;
    }
    EXPECT_NE(c.Pixel(319, 5), text_) << "the walk ends with the text";
  }
  {
    Canvas c(320, 24, RGB(1, 2, 3));
    Draw(c, 0, ODA_SELECT, ODS_SELECTED);
    EXPECT_EQ(c.Pixel(40, 1), highlight_) << "highlight background";
    EXPECT_EQ(CountOf(c.dc(), RECT{0, 0, 320, 24}, red_), 0) << "no red when selected";
    EXPECT_GT(CountOf(c.dc(), Column(0), highlightText_), 20);
    EXPECT_GT(CountOf(c.dc(), Column(2), highlightText_), 20);
  }
}

TEST_F(RowDrawing, ColoursThatMeanTheNormalTextColour) {
  const struct {
    const char* what;
    COLORREF colour;
    COLORREF drawn;
  } cases[] = {
      {"a top-byte bit", 0x01FF0000u, GetSysColor(COLOR_WINDOWTEXT)},
      {"the window colour stays visible", GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)},
      {"green", RGB(0, 160, 0), RGB(0, 160, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list_.Reset();
    list_.AddItem("WWW", c.colour, 1, 0);
    Canvas canvas(320, 24, RGB(1, 2, 3));
    Draw(canvas, 0, ODA_DRAWENTIRE, 0);
    EXPECT_GT(CountOf(canvas.dc(), RECT{3, 0, 78, 24}, c.drawn), 20);
  }
}

TEST_F(RowDrawing, FieldsFollowTheirColumnsAlignment) {
  int widths[] = {80, 80, 80, 20};
  const int alignments[] = {kAlignLeft, kAlignRight, kAlignCentre, kAlignCentre};
  list_.SetColumns(4, widths, alignments, nullptr, 0);
  list_.AddItem("W\tW\tW\tWWWWW", red_, 1, 0);
  Canvas c(320, 40, RGB(1, 2, 3));
  Draw(c, 0, ODA_DRAWENTIRE, 0, 40);
  const PixelBox left = BoxOf(c.dc(), RECT{0, 0, 80, 40}, red_);
  const PixelBox right = BoxOf(c.dc(), RECT{80, 0, 160, 40}, red_);
  const PixelBox centre = BoxOf(c.dc(), RECT{160, 0, 240, 40}, red_);
  const PixelBox wide = BoxOf(c.dc(), RECT{240, 0, 320, 40}, red_);
  ASSERT_FALSE(left.empty() || right.empty() || centre.empty() || wide.empty());
  EXPECT_NEAR(left.left, 3, 2) << "left: from x + 3";
  EXPECT_NEAR(right.right, 160 - 3 - 1, 2) << "right: to the right edge - 3";
  EXPECT_NEAR((centre.left + centre.right) / 2, 200, 2) << "centred in its column";
  EXPECT_GT(centre.top, 8) << "vertically centred";
  EXPECT_NEAR(wide.left, 240, 2) << "too wide to centre: from the column's left";
  EXPECT_LT(wide.top, centre.top - 4) << "and from its top";
  EXPECT_LE(wide.right, 259) << "cut at the column's edge";
}

TEST_F(RowDrawing, GridLinesCanBeTurnedOff) {
  list_.SetGridLines(false);
  list_.AddItem("W\tW", red_, 1, 0);
  Canvas c(320, 24, RGB(1, 2, 3));
  Draw(c, 0, ODA_DRAWENTIRE, 0);
  EXPECT_EQ(CountOf(c.dc(), RECT{79, 0, 80, 24}, text_), 0);
}

TEST_F(RowDrawing, FocusRectangleIsRemovedByASecondCall) {
  list_.AddItem("W", red_, 1, 0);
  Canvas c(320, 24, RGB(1, 2, 3));
  Draw(c, 0, ODA_DRAWENTIRE, 0);
  const std::vector<COLORREF> before = c.Pixels();
  Draw(c, 0, ODA_FOCUS, ODS_FOCUS);
  EXPECT_NE(c.Pixels(), before);
  EXPECT_NE(c.Pixel(0, 0), window_) << "the row's border is inverted";
  Draw(c, 0, ODA_FOCUS, 0);
  EXPECT_EQ(c.Pixels(), before);
}

TEST_F(RowDrawing, MultiLineRowWrapsBetweenTheFourthAndFifthColumns) {
  int widths[] = {30, 30, 30, 100, 60};
  list_.SetColumns(5, widths, nullptr, nullptr, 0);
  list_.AddItem("WW WW WW WW WW WW WW WW", red_, 1, 1);
  Canvas c(320, 120, RGB(1, 2, 3));
  Draw(c, 0, ODA_DRAWENTIRE, 0, 120);
  const PixelBox text = BoxOf(c.dc(), RECT{0, 0, 320, 120}, red_);
  ASSERT_FALSE(text.empty());
  EXPECT_GE(text.left, 90);
  EXPECT_LT(text.right, 190 - 2);
  EXPECT_GT(text.bottom - text.top, 30) << "several lines";
  for (int x : {29, 59, 89, 189, 249}) EXPECT_EQ(c.Pixel(x, 100), text_) << "line at " << x;
}

TEST_F(RowDrawing, ARowWithoutARecordDrawsOnlyItsBackground) {
  list_.AddItem("W", red_, 1, 0);
  ListRow* row = reinterpret_cast<ListRow*>(list_.GetItemData(0));
  list_.SetItemData(0, nullptr);
  Canvas c(320, 24, RGB(1, 2, 3));
  Draw(c, 0, ODA_DRAWENTIRE, 0);
  EXPECT_EQ(CountOf(c.dc(), RECT{0, 0, 320, 24}, window_), 320 * 24);
  FreeListRow(row);
}

TEST_F(ListBoxTest, WindowPaintDrawsRowsAndColumnLinesDownTheList) {
  OwnedList list(0, 3);
  CreateList(list, LBS_NOTIFY);
  int widths[] = {100, 100, 100};
  list.SetColumns(3, widths, nullptr, nullptr, 0);
  list.AddItem("WWW\tMMM\tWWW", RGB(255, 0, 0), 1, 0);
  list.AddItem("WWW", RGB(255, 0, 0), 2, 0);
  InvalidateRect(list.Window(), nullptr, TRUE);
  UpdateWindow(list.Window());
  RECT client;
  GetClientRect(list.Window(), &client);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  for (int y : {2, 30, 100, static_cast<int>(client.bottom) - 1}) {
    EXPECT_EQ(WindowPixel(list.Window(), 99, y), text) << "line at 99, y " << y;
    EXPECT_EQ(WindowPixel(list.Window(), 199, y), text) << "line at 199, y " << y;
  }
  HDC dc = GetDC(list.Window());
  EXPECT_GT(CountOf(dc, RECT{0, 0, 99, 20}, RGB(255, 0, 0)), 20) << "the first row's text";
  EXPECT_GT(CountOf(dc, RECT{100, 0, 199, 20}, RGB(255, 0, 0)), 20);
  EXPECT_EQ(CountOf(dc, RECT{100, 20, 199, 40}, RGB(255, 0, 0)), 0) << "the second row's empty field";
  ReleaseDC(list.Window(), dc);
}

TEST_F(ListBoxTest, RightButtonRules) {
  enum Kind { kSingle, kExtended, kMultiple };
  const struct {
    const char* what;
    int rightMode;
    Kind kind;
    bool notify;
    std::vector<int> before;
    int clickRow;  // -1: below the rows
    std::vector<int> after;
    int selectionChanges;
    bool rightClick;
  } cases[] = {
      {"unselected row of a single list", 1, kSingle, true, {}, 1, {1}, 1, true},
      {"the selected row: only 5220", 1, kSingle, true, {1}, 1, {1}, 0, true},
      {"another row takes the selection", 1, kSingle, true, {0}, 2, {2}, 1, true},
      {"extended: only the clicked row stays", 1, kExtended, true, {0, 2}, 1, {1}, 1, true},
      {"multiple: the same", 1, kMultiple, true, {0, 2}, 1, {1}, 1, true},
      {"extended, a selected row: nothing changes", 1, kExtended, true, {0, 2}, 2, {0, 2}, 0, true},
      {"without the notify style no command", 1, kSingle, false, {}, 1, {1}, 0, true},
      {"below the rows: only 5220", 1, kSingle, true, {0}, -1, {0}, 0, true},
      {"not in right-button mode", 0, kSingle, true, {}, 1, {}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedList list(c.rightMode, 1);
    const DWORD kind = c.kind == kExtended ? LBS_EXTENDEDSEL : c.kind == kMultiple ? LBS_MULTIPLESEL : 0;
    CreateList(list, kind | (c.notify ? LBS_NOTIFY : 0));
    for (const char* t : {"zero", "one", "two"}) list.AddItem(t, 0, 0, 0);
    for (int r : c.before) list.Select(r, true);
    g_log.commands.clear();
    g_log.rightClicks.clear();
    const POINT p = c.clickRow >= 0 ? RowCentre(list.Window(), c.clickRow) : POINT{50, 150};
    const LPARAM at = MAKELPARAM(p.x, p.y);
    SendMessageA(list.Window(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageA(list.Window(), WM_RBUTTONUP, 0, at);
    Pump();
    EXPECT_EQ(Selected(list.Window()), c.after);
    EXPECT_EQ(SelectionChanges(), c.selectionChanges);
    ASSERT_EQ(g_log.rightClicks.size(), c.rightClick ? 1u : 0u);
    if (c.rightClick) {
      EXPECT_EQ(g_log.rightClicks[0].first, static_cast<WPARAM>(kListId));
      EXPECT_EQ(g_log.rightClicks[0].second, at) << "the click's coordinates as they came";
    }
    list.Destroy();
  }
}

TEST_F(ListBoxTest, LeftPressWithRightHeldTogglesInAnExtendedList) {
  OwnedList list(0, 1);
  CreateList(list, LBS_EXTENDEDSEL | LBS_NOTIFY);
  for (const char* t : {"zero", "one", "two"}) list.AddItem(t, 0, 0, 0);
  list.Select(0, true);
  const POINT p = RowCentre(list.Window(), 2);
  const LPARAM at = MAKELPARAM(p.x, p.y);
  EXPECT_EQ(SendMessageA(list.Window(), WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at), 0);
  EXPECT_EQ(Selected(list.Window()), (std::vector<int>{0, 2}));
  EXPECT_EQ(SelectionChanges(), 1);
  SendMessageA(list.Window(), WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at);
  EXPECT_EQ(Selected(list.Window()), (std::vector<int>{0}));
  EXPECT_EQ(SelectionChanges(), 2);
  SendMessageA(list.Window(), WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(50, 150));
  EXPECT_EQ(Selected(list.Window()), (std::vector<int>{0})) << "no row under the press";
  EXPECT_EQ(SelectionChanges(), 2);
  SendMessageA(list.Window(), WM_LBUTTONUP, 0, at);
}

TEST_F(ListBoxTest, LeftPressWithRightHeldIsTheListsOwnInRightButtonMode) {
  OwnedList list(1, 1);
  CreateList(list, LBS_EXTENDEDSEL | LBS_NOTIFY);
  for (const char* t : {"zero", "one", "two"}) list.AddItem(t, 0, 0, 0);
  list.Select(0, true);
  const POINT p = RowCentre(list.Window(), 2);
  SendMessageA(list.Window(), WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageA(list.Window(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  Pump();
  EXPECT_EQ(Selected(list.Window()), (std::vector<int>{2})) << "a plain press selects one row";
}

TEST_F(ListBoxTest, VariableRowsAreRemeasured) {
  OwnedList list(0, 5);
  CreateList(list, LBS_OWNERDRAWVARIABLE);
  int widths[] = {20, 20, 20, 80, 60};
  list.SetColumns(5, widths, nullptr, nullptr, 0);
  list.AddItem("plain", 0, 1, 0);
  list.AddItem("many short words wrapped into several lines of text", 0, 2, 1);
  HDC dc = GetDC(list.Window());
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list.Window(), dc);
  EXPECT_EQ(SendMessageA(list.Window(), kMsgListRemeasure, 0, 0), 1);
  EXPECT_EQ(SendMessageA(list.Window(), LB_GETITEMHEIGHT, 0, 0), tm.tmHeight);
  EXPECT_GE(SendMessageA(list.Window(), LB_GETITEMHEIGHT, 1, 0), 3 * tm.tmHeight);

  OwnedList fixed(0, 1);
  CreateList(fixed, 0);
  fixed.AddItem("x", 0, 1, 1);
  const LRESULT height = SendMessageA(fixed.Window(), LB_GETITEMHEIGHT, 0, 0);
  EXPECT_EQ(SendMessageA(fixed.Window(), kMsgListRemeasure, 0, 0), 1);
  EXPECT_EQ(SendMessageA(fixed.Window(), LB_GETITEMHEIGHT, 0, 0), height);
}

TEST_F(ListBoxTest, SortedListsOrderRowsByTextWithoutCase) {
  OwnedList list(0, 1);
  list.SetSorted(true);
  CreateList(list, LBS_SORT);
  for (const char* t : {"delta", "Alpha", "charlie", "Bravo"}) list.AddItem(t, 0, 0, 0);
  std::vector<std::string> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(list.TextAt(i));
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));

  ListRow a{const_cast<char*>("b"), 0, 0, 0}, b{const_cast<char*>("B"), 0, 0, 0};
  COMPAREITEMSTRUCT same{};
  same.itemData1 = reinterpret_cast<ULONG_PTR>(&a);
  same.itemData2 = reinterpret_cast<ULONG_PTR>(&b);
  EXPECT_EQ(list.CompareItem(&same), 0);
  list.SetSorted(false);
  EXPECT_EQ(list.CompareItem(&same), -1) << "not sorted";
}

class ListFontsTest : public DataDirTest {};

TEST_F(ListFontsTest, FromTheSettingsOrTheirFallbacks) {
  const std::string ini = DataFile("PELLORA.INI");
  WritePrivateProfileStringA("GENERAL", "Font1", "Arial,20,0,700", ini.c_str());
  WritePrivateProfileStringA("GENERAL", "Font2", "broken", ini.c_str());
  AwaitSettingsLook();
  HWND desktop = GetDesktopWindow();
  ListFonts f = LoadListFonts(desktop);
  ASSERT_NE(f.font1, nullptr);
  ASSERT_NE(f.font2, nullptr);
  LOGFONTA one{}, two{};
  GetObjectA(f.font1, sizeof one, &one);
  GetObjectA(f.font2, sizeof two, &two);
  EXPECT_STREQ(one.lfFaceName, "Arial");
  EXPECT_EQ(one.lfHeight, 20);
  EXPECT_EQ(one.lfWeight, 700);
  EXPECT_EQ(one.lfPitchAndFamily, VARIABLE_PITCH);
  EXPECT_EQ(one.lfItalic, 0);
  EXPECT_STREQ(two.lfFaceName, "MS Sans Serif") << "a setting that does not split";
  EXPECT_EQ(two.lfHeight, 8);
  EXPECT_EQ(two.lfWidth, 6);
  EXPECT_EQ(two.lfWeight, 400);
  EXPECT_GT(f.height1, f.height2);
  EXPECT_EQ(f.maxHeight, f.height1);
  EXPECT_EQ(f.maxWidth, f.width1 > f.width2 ? f.width1 : f.width2);
  FreeListFonts(&f);
  EXPECT_EQ(f.font1, nullptr);

  WritePrivateProfileStringA("GENERAL", nullptr, nullptr, ini.c_str());  // no settings at all
  AwaitSettingsLook();
  ListFonts d = LoadListFonts(desktop);
  GetObjectA(d.font1, sizeof one, &one);
  EXPECT_STREQ(one.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(one.lfWeight, 600);
  FreeListFonts(&d);
}

}  // namespace
