/*
** dc_holder.cpp - the device-context holder of the column header's painting.
*/
#include "dc_holder.h"

HDC DcHolder::BeginPaint(HWND window) {
  GiveBack();
  if (flags_ & kFromBeginPaint) return nullptr;  // a paint still open is ended only by EndPaint
  dc_ = ::BeginPaint(window, &paint_);
  window_ = window;
  flags_ = dc_ ? static_cast<short>(kFromBeginPaint) : 0;
  return dc_;
}

void DcHolder::EndPaint() {
  if (!(flags_ & kFromBeginPaint) || flags_ < 0) return;
  ::EndPaint(window_, &paint_);
  dc_ = nullptr;
  window_ = nullptr;
  flags_ = 0;
  GiveBack();
}

int DcHolder::GiveBack() {
  if (!dc_) return 1;
  if (flags_ < 0 || (flags_ & kFromBeginPaint)) return 0;
  BOOL done = FALSE;
  if ((flags_ & kFromGetDc) && window_)
    done = ReleaseDC(window_, dc_) != 0;
  else if (flags_ & kCreated)
    done = DeleteDC(dc_);
  if (!done) return 0;
  dc_ = nullptr;
  window_ = nullptr;
  flags_ = 0;
  return 1;
}

HGDIOBJ DcHolder::Select(HGDIOBJ object) { return dc_ ? SelectObject(dc_, object) : nullptr; }

BOOL DcHolder::Rectangle(int left, int top, int right, int bottom) {
  return dc_ ? ::Rectangle(dc_, left, top, right, bottom) : FALSE;
}

BOOL DcHolder::MoveTo(int x, int y) { return dc_ ? MoveToEx(dc_, x, y, nullptr) : FALSE; }

BOOL DcHolder::LineTo(int x, int y) { return dc_ ? ::LineTo(dc_, x, y) : FALSE; }
