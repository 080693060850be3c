/*
** dc_holder.h - a device context together with how it was obtained, so that it is given back
** the right way: from a window's GetDC (ReleaseDC), created (DeleteDC), from BeginPaint (given
** back only by EndPaint), or borrowed from a caller (never given back).
**
** Layout: HDC dc_; HWND window_; PAINTSTRUCT paint_; short flags_ (bit 0 GetDC, bit 1 created,
** bit 2 BeginPaint; 0x8000 borrowed).
*/
#ifndef TORVANE_MODULES_LISTBOX_DC_HOLDER_H
#define TORVANE_MODULES_LISTBOX_DC_HOLDER_H

#include <windows.h>

class DcHolder {
 public:
  enum : unsigned short {
    kFromGetDc = 0x0001,
    kCreated = 0x0002,
    kFromBeginPaint = 0x0004,
    kBorrowed = 0x8000
  };

  DcHolder() = default;
  /* Holds `dc` without owning it. */
  explicit DcHolder(HDC dc) : dc_(dc), flags_(static_cast<short>(kBorrowed)) {}
  /* Holds a context of `window` obtained with GetDC (kFromGetDc) or one created (kCreated). */
  DcHolder(HDC dc, HWND window, unsigned short flags)
      : dc_(dc), window_(window), flags_(static_cast<short>(flags)) {}
  ~DcHolder() { GiveBack(); }
  DcHolder(const DcHolder&) = delete;
  DcHolder& operator=(const DcHolder&) = delete;

  /* Gives back any context held, then BeginPaint on `window`. The context, null on failure. */
  HDC BeginPaint(HWND window);
  /* EndPaint of a context from BeginPaint, then gives back. */
  void EndPaint();
  /* 1 when nothing is held or the context was given back (the holder is then empty); 0 for a
  ** context from BeginPaint or a borrowed one, or when giving back failed. */
  int GiveBack();

  HGDIOBJ Select(HGDIOBJ object);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL MoveTo(int x, int y);
  BOOL LineTo(int x, int y);

  HDC dc() const { return dc_; }
  short flags() const { return flags_; }
  const PAINTSTRUCT& paint() const { return paint_; }

 private:
  HDC dc_ = nullptr;
  HWND window_ = nullptr;
  PAINTSTRUCT paint_{};
  short flags_ = 0;
};

#endif
