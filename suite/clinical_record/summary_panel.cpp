/* summary_panel.cpp - see summary_panel.h. */
#include "summary_panel.h"

#include "shared/guarded_window.h"

namespace {

/* A panel's rows and columns: the panel's window object, made with the window and deleted with
** it. */
struct PanelState : guarded::GuardedWindow {
  PanelState() : GuardedWindow("summary panel") {}
  LRESULT OnMessage(HWND panel, UINT message, WPARAM wp, LPARAM lp) override;
  PanelRows rows;
  std::vector<int> columns;
};

struct PanelFonts {
  HFONT normal = nullptr, bold = nullptr, title = nullptr;
  PanelMetrics metrics;
} g_fonts;

/* The data colour of findings. */
constexpr COLORREF kAlertColour = RGB(176, 0, 0);

PanelState* StateOf(HWND panel) { return static_cast<PanelState*>(guarded::WindowOf(panel)); }

HFONT FontFor(RowStyle style) {
  switch (style) {
    case RowStyle::Title: return g_fonts.title ? g_fonts.title : g_fonts.normal;
    case RowStyle::Heading: return g_fonts.bold ? g_fonts.bold : g_fonts.normal;
    default: return g_fonts.normal;
  }
}

COLORREF ColourFor(const PanelTextStep& step) {
  if (step.tone == CellTone::Alert) return kAlertColour;
  if (step.tone == CellTone::Muted || step.style == RowStyle::Columns)
    return GetSysColor(COLOR_GRAYTEXT);
  return GetSysColor(COLOR_WINDOWTEXT);
}

/* One paint of a window: BeginPaint at the start and EndPaint however the paint ends, a throwing
** step included, so that the window's device context is always given back. */
class WindowPaint {
 public:
  explicit WindowPaint(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~WindowPaint() { EndPaint(window_, &paint_); }
  WindowPaint(const WindowPaint&) = delete;
  WindowPaint& operator=(const WindowPaint&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

void Paint(HWND panel) {
  const WindowPaint paint(panel);
  const HDC dc = paint.dc();
  RECT client;
  GetClientRect(panel, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  RECT edge = client;
  DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  if (const PanelState* state = StateOf(panel)) {
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, g_fonts.normal ? g_fonts.normal : GetStockObject(DEFAULT_GUI_FONT));
    for (const PanelTextStep& step :
         PlanPanel(state->rows, state->columns, client.right, g_fonts.metrics)) {
      if (HFONT f = FontFor(step.style)) SelectObject(dc, f);
      SetTextColor(dc, ColourFor(step));
      RECT r = step.rect;
      DrawTextA(dc, step.text.c_str(), static_cast<int>(step.text.size()), &r,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old);
  }
}

LRESULT PanelState::OnMessage(HWND panel, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_PAINT: Paint(panel); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: InvalidateRect(panel, nullptr, FALSE); return 0;
    default: return DefWindowProcA(panel, message, wp, lp);
  }
}

}  // namespace

std::vector<PanelTextStep> PlanPanel(const PanelRows& rows, const std::vector<int>& columns,
                                     int width, const PanelMetrics& m) {
  std::vector<PanelTextStep> steps;
  const int inner = width - 2 * m.pad;
  auto columnX = [&](size_t c) { return m.pad + inner * columns[c] / 100; };
  int y = m.pad;
  for (const PanelRow& row : rows) {
    const int height = row.style == RowStyle::Title ? m.titleHeight : m.lineHeight;
    const size_t cells = row.style == RowStyle::Note ? std::min<size_t>(row.cells.size(), 1)
                                                     : std::min(row.cells.size(), columns.size());
    for (size_t c = 0; c < cells; ++c) {
      if (row.cells[c].text.empty()) continue;
      size_t next = c + 1;
      while (next < cells && row.cells[next].text.empty()) ++next;
      const int right = next < cells ? columnX(next) - m.pad : m.pad + inner;
      steps.push_back({{columnX(c), y, right, y + height}, row.cells[c].text, row.style,
                       row.cells[c].tone});
    }
    y += height;
  }
  return steps;
}

int PanelHeight(int rows, const PanelMetrics& m) {
  return 2 * m.pad + m.titleHeight + (rows > 1 ? rows - 1 : 0) * m.lineHeight;
}

bool RegisterPanelClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  if (GetClassInfoA(instance, kPanelClass, &wc)) return true;
  wc.lpfnWndProc = guarded::OwnedWindowProc<PanelState>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kPanelClass;
  return RegisterClassA(&wc) != 0;
}

HWND CreatePanel(HWND parent, HINSTANCE instance, int id, std::vector<int> columns) {
  HWND panel = CreateWindowExA(0, kPanelClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                               nullptr);
  if (!panel) return nullptr;
  if (columns.empty()) columns.push_back(0);
  StateOf(panel)->columns = std::move(columns);
  return panel;
}

void SetPanelRows(HWND panel, const PanelRows& rows) {
  PanelState* state = StateOf(panel);
  if (!state) return;
  state->rows = rows;
  SetWindowTextA(panel, PanelText(rows).c_str());
  InvalidateRect(panel, nullptr, FALSE);
}

void SetPanelFonts(HFONT normal, HFONT bold, HFONT title, const PanelMetrics& metrics) {
  g_fonts = PanelFonts{normal, bold, title, metrics};
}
