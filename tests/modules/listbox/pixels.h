/*
** pixels.h - what the list box module's drawing tests share: a memory bitmap to draw on, the
** pixels of a real window's device context, the box around the pixels of one colour, a font
** drawn without smoothing (so that text pixels have exactly the text colour), and pumping the
** thread's messages.
*/
#pragma once
#include <windows.h>

#include <vector>

/* A 32-bit memory bitmap selected into a memory device context, filled with `background`. */
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  COLORREF Pixel(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  /* All pixels, row by row. */
  std::vector<COLORREF> Pixels() const;

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  int width_, height_;
};

/* The box holding every pixel of `colour` inside `area`; empty (left > right) when none. */
struct PixelBox {
  int left = 1, top = 1, right = 0, bottom = 0;  // inclusive
  bool empty() const { return left > right; }
};
PixelBox BoxOf(HDC dc, const RECT& area, COLORREF colour);
/* Pixels of `colour` inside `area`. */
int CountOf(HDC dc, const RECT& area, COLORREF colour);

/* Pixel of a real window's client area, read from its device context. */
COLORREF WindowPixel(HWND window, int x, int y);

/* "Arial" of `height` pixels, bold, drawn without smoothing. */
HFONT PlainFont(int height);

/* Dispatches every message waiting for this thread. */
void Pump();

/* A visible top-level window of a class whose procedure the test gives. */
HWND MakeTopWindow(const char* className, WNDPROC proc, int width, int height);
