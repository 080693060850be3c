// The column header: the raised cells drawn on a memory bitmap and by a real header window, the
// cut cell, captions, taking a window over (and over again), resizing, and the device-context
// holder's rules for giving contexts back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "column_header.h"
#include "dc_holder.h"
#include "pixels.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kLight = RGB(192, 192, 192);
const COLORREF kMagenta = RGB(255, 0, 255);

/* The relief of a cell from `left` to `right` in an area from `top` to `bottom`. */
void ExpectRaisedCell(HDC dc, int left, int right, int top, int bottom, const char* what) {
  SCOPED_TRACE(what);
  const int midY = (top + bottom) / 2, midX = (left + right) / 2;
  EXPECT_EQ(GetPixel(dc, left + 1, midY), kWhite) << "white left edge";
  EXPECT_EQ(GetPixel(dc, left + 1, top + 1), kWhite);
  EXPECT_EQ(GetPixel(dc, midX, top + 1), kWhite) << "white top edge";
  EXPECT_EQ(GetPixel(dc, midX, bottom - 2), kGrey) << "grey bottom edge";
  EXPECT_EQ(GetPixel(dc, right - 1, midY), kGrey) << "grey right edge";
  EXPECT_NE(GetPixel(dc, left + 1, bottom - 2), kWhite) << "the white edge stops above the bottom";
  EXPECT_EQ(GetPixel(dc, right, midY), kBlack) << "black right edge";
}

class HeaderDrawing : public ::testing::Test {
 protected:
  /* Lays the header out over 0,0 - width,height of a canvas. */
  void Layout(int width, int height, std::initializer_list<int> widths, const char* captions) {
    RECT area{0, 0, width, height};
    std::vector<int> w(widths);
    header_.SetLayout(&area, static_cast<int>(w.size()), w.data(), captions);
    header_.SetHeaderFont(font_, 8, 16);
  }
  void TearDown() override { DeleteObject(font_); }

  PlrColumnHeader header_;
  HFONT font_ = PlainFont(14);
};

TEST_F(HeaderDrawing, RaisedCellsWithTheirCaptionsCentred) {
  Layout(300, 24, {40, 120, 60, 50}, "Id\tDescription\tStatus");
  Canvas c(300, 24, kMagenta);
  DcHolder holder(c.dc());
  header_.Draw(holder);
  EXPECT_EQ(c.Pixel(0, 12), kBlack) << "outline";
  EXPECT_EQ(c.Pixel(150, 0), kBlack);
  EXPECT_EQ(c.Pixel(299, 12), kBlack);
  EXPECT_EQ(c.Pixel(285, 12), kLight) << "light grey inside";
  ExpectRaisedCell(c.dc(), 0, 40, 0, 24, "first cell");
  ExpectRaisedCell(c.dc(), 40, 160, 0, 24, "second cell");
  ExpectRaisedCell(c.dc(), 160, 220, 0, 24, "third cell");
  ExpectRaisedCell(c.dc(), 220, 270, 0, 24, "a column without a caption");
  for (int x : {40, 160, 220, 270}) EXPECT_EQ(c.Pixel(x, 12), kBlack) << "black edge at " << x;
  const struct {
    int left, right;
  } cells[] = {{0, 40}, {40, 160}, {160, 220}};
  for (const auto& cell : cells) {
    const PixelBox text = BoxOf(c.dc(), RECT{cell.left + 2, 2, cell.right - 1, 21}, kBlack);
    ASSERT_FALSE(text.empty()) << "caption in " << cell.left;
    EXPECT_NEAR((text.left + text.right) / 2, (cell.left + cell.right) / 2, 2);
    EXPECT_NEAR((text.top + text.bottom) / 2, 12, 3);
  }
  EXPECT_EQ(CountOf(c.dc(), RECT{223, 3, 268, 21}, kBlack), 0) << "the fourth cell is empty";
}

TEST_F(HeaderDrawing, TheCellCrossingTheRightEdgeIsCutAndLast) {
  Layout(200, 24, {40, 120, 60, 30}, "Id\tDescription\tStatus\tMore");
  Canvas c(320, 24, kMagenta);  // wider than the header's area
  DcHolder holder(c.dc());
  header_.Draw(holder);
  ExpectRaisedCell(c.dc(), 160, 200, 0, 24, "the cut cell");
  EXPECT_EQ(c.Pixel(200, 12), kBlack) << "its black edge at the area's edge";
  for (int x = 201; x < 320; ++x)
    for (int y = 0; y < 24; ++y)
      ASSERT_EQ(c.Pixel(x, y), kMagenta) << "drawn beyond the edge at " << x << "," << y;
}

TEST_F(HeaderDrawing, LongCaptionsAreCutTo63Characters) {
  const std::string long70 = std::string(63, 'I') + "WWWWWWW";
  Layout(1200, 24, {1100}, long70.c_str());
  Canvas c(1200, 24, kMagenta);
  DcHolder holder(c.dc());
  header_.Draw(holder);
  SIZE cut{};
  HGDIOBJ old = SelectObject(c.dc(), font_);
  GetTextExtentPoint32A(c.dc(), long70.c_str(), 63, &cut);
  SelectObject(c.dc(), old);
  const PixelBox text = BoxOf(c.dc(), RECT{2, 2, 1098, 21}, kBlack);
  ASSERT_FALSE(text.empty());
  EXPECT_NEAR(text.right - text.left + 1, cut.cx, 3) << "only the first 63 characters";
}

TEST_F(HeaderDrawing, LayoutMakesItsRectangleWellFormed) {
  RECT r{50, 30, 10, 20};
  const int widths[] = {10};
  EXPECT_EQ(header_.SetLayout(&r, 1, widths, "A"), 1);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 30);
  EXPECT_TRUE(EqualRect(&header_.Area(), &r));
  EXPECT_STREQ(header_.Captions(), "A");
  const int many[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  header_.SetLayout(&r, 12, many, nullptr);
  EXPECT_EQ(header_.ColumnCount(), 10);
  EXPECT_EQ(header_.Captions(), nullptr);
  EXPECT_EQ(header_.SetHeaderFont(nullptr, 99, 99), 1);
  EXPECT_EQ(header_.CharWidth(), LOWORD(GetDialogBaseUnits()));
  EXPECT_EQ(header_.CharHeight(), HIWORD(GetDialogBaseUnits()));
}

LRESULT CALLBACK PlainParent(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(w, msg, wp, lp);
}

class HeaderWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = MakeTopWindow("HeaderTestParent", PlainParent, 400, 120);
    ASSERT_NE(parent_, nullptr);
    static_ = CreateWindowExA(0, "Static", "abc", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, parent_,
                              reinterpret_cast<HMENU>(41), nullptr, nullptr);
    ASSERT_NE(static_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    Pump();
    DeleteObject(font_);
  }
  void Paint() {
    InvalidateRect(static_, nullptr, TRUE);
    UpdateWindow(static_);
  }
  std::string Text() {
    char text[32] = {};
    SendMessageA(static_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }

  HWND parent_ = nullptr, static_ = nullptr;
  PlrColumnHeader header_;
  HFONT font_ = PlainFont(14);
};

TEST_F(HeaderWindow, PaintsItsCellsAndFollowsItsSize) {
  RECT empty{};
  const int widths[] = {40, 120, 60, 30};
  header_.SetLayout(&empty, 4, widths, "Id\tDescription\tStatus");
  header_.SetHeaderFont(font_, 8, 16);
  EXPECT_EQ(header_.AttachHeader(static_, FALSE), 1);
  RECT client;
  GetClientRect(static_, &client);
  EXPECT_TRUE(EqualRect(&header_.Area(), &client));
  Paint();
  HDC dc = GetDC(static_);
  ExpectRaisedCell(dc, 0, 40, 0, 24, "first cell on the window");
  ExpectRaisedCell(dc, 40, 160, 0, 24, "second cell on the window");
  EXPECT_EQ(GetPixel(dc, 199, 12), kGrey) << "the third cell is cut at the window's edge";
  EXPECT_GT(CountOf(dc, RECT{42, 2, 158, 21}, kBlack), 10) << "a caption";
  ReleaseDC(static_, dc);

  MoveWindow(static_, 10, 10, 300, 24, TRUE);
  GetClientRect(static_, &client);
  EXPECT_EQ(header_.Area().right, 300) << "the area follows the window";
  Paint();
  dc = GetDC(static_);
  ExpectRaisedCell(dc, 160, 220, 0, 24, "the third cell whole after the resize");
  ExpectRaisedCell(dc, 220, 250, 0, 24, "and the fourth");
  EXPECT_EQ(GetPixel(dc, 299, 12), kBlack) << "the outline at the new edge";
  ReleaseDC(static_, dc);

  EXPECT_EQ(Text(), "abc") << "other messages reach the static's own procedure";
}

TEST_F(HeaderWindow, AttachingWithAdjustMovesOnePixelLeftAndNarrower) {
  EXPECT_EQ(header_.AttachHeader(nullptr, TRUE), 0);
  EXPECT_EQ(header_.AttachHeader(static_, TRUE), 1);
  RECT r;
  GetWindowRect(static_, &r);
  MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 9);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right - r.left, 199);
  EXPECT_EQ(r.bottom - r.top, 24);
}

TEST_F(HeaderWindow, TakenOverTwiceStillReachesTheStaticsProcedure) {
  ASSERT_EQ(header_.AttachHeader(static_, FALSE), 1);
  PlrColumnHeader second;
  ASSERT_EQ(second.AttachHeader(static_, FALSE), 1);
  EXPECT_EQ(second.PreviousProc(), header_.PreviousProc()) << "the static's own procedure";
  SendMessageA(static_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("hello"));
  EXPECT_EQ(Text(), "hello");
  DestroyWindow(static_);  // before the second header goes
}

TEST_F(HeaderWindow, WithoutItsPropertyEveryMessageIsAnswered0) {
  ASSERT_EQ(header_.AttachHeader(static_, FALSE), 1);
  HGLOBAL block = static_cast<HGLOBAL>(GetPropA(static_, kHeaderProperty));
  ASSERT_NE(block, nullptr);
  RemovePropA(static_, kHeaderProperty);
  EXPECT_EQ(SendMessageA(static_, WM_GETTEXTLENGTH, 0, 0), 0);
  SetPropA(static_, kHeaderProperty, block);
  EXPECT_EQ(SendMessageA(static_, WM_GETTEXTLENGTH, 0, 0), 3);
}

LRESULT CALLBACK PaintingWindow(HWND w, UINT msg, WPARAM wp, LPARAM lp);
DcHolder* g_painter = nullptr;
short g_flagsWhilePainting = 0;
int g_giveBackWhilePainting = -1;

LRESULT CALLBACK PaintingWindow(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT && g_painter) {
    g_painter->BeginPaint(w);
    g_flagsWhilePainting = g_painter->flags();
    g_giveBackWhilePainting = g_painter->GiveBack();
    g_painter->EndPaint();
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

TEST(DeviceContextHolder, GivesBackOnlyWhatItOwns) {
  HWND w = MakeTopWindow("DcHolderTestWindow", PaintingWindow, 50, 50);
  {
    DcHolder empty;
    EXPECT_EQ(empty.GiveBack(), 1);
    EXPECT_FALSE(empty.Rectangle(0, 0, 5, 5)) << "drawing does nothing without a context";
    EXPECT_FALSE(empty.MoveTo(1, 1));
    EXPECT_FALSE(empty.LineTo(2, 2));
  }
  Canvas c(10, 10, kMagenta);
  {
    DcHolder borrowed(c.dc());
    EXPECT_EQ(borrowed.flags(), static_cast<short>(0x8000));
    EXPECT_EQ(borrowed.GiveBack(), 0);
    EXPECT_EQ(borrowed.dc(), c.dc()) << "a borrowed context is never given back";
    borrowed.Select(GetStockObject(BLACK_PEN));
    EXPECT_TRUE(borrowed.MoveTo(0, 5));
    EXPECT_TRUE(borrowed.LineTo(9, 5));
  }
  EXPECT_EQ(c.Pixel(4, 5), kBlack);
  EXPECT_NE(GetCurrentObject(c.dc(), OBJ_BITMAP), nullptr) << "the borrowed context still works";
  {
    DcHolder window(GetDC(w), w, DcHolder::kFromGetDc);
    EXPECT_EQ(window.GiveBack(), 1);
    EXPECT_EQ(window.dc(), nullptr);
    EXPECT_EQ(window.flags(), 0);
    DcHolder made(CreateCompatibleDC(nullptr), nullptr, DcHolder::kCreated);
    EXPECT_EQ(made.GiveBack(), 1);
    EXPECT_EQ(made.dc(), nullptr);
  }
  DcHolder painter;
  g_painter = &painter;
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  g_painter = nullptr;
  EXPECT_EQ(g_flagsWhilePainting, DcHolder::kFromBeginPaint);
  EXPECT_EQ(g_giveBackWhilePainting, 0) << "a paint context is ended only by EndPaint";
  EXPECT_EQ(painter.dc(), nullptr);
  EXPECT_EQ(painter.flags(), 0);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE)) << "EndPaint validated the window";
  DestroyWindow(w);
}

}  // namespace
