/*
** plr_window.cpp - the window object base: class registration, creation, the shared window
** procedure and the object's life with its window.
*/
#include "plr_window.h"

#include <cstring>

#include "shared/guarded_window.h"

namespace {

PlrWindow* ObjectOf(HWND window) {
  return reinterpret_cast<PlrWindow*>(GetWindowLongPtrA(window, 0));
}

}  // namespace

PlrWindow::PlrWindow(HWND parent, const char* caption, HINSTANCE instance)
    : parent_(parent), instance_(instance) {
  if (caption) {
    const size_t n = strnlen(caption, kWindowCaptionSize - 1);
    std::memcpy(caption_, caption, n);
    caption_[n] = '\0';
  }
}

PlrWindow::~PlrWindow() {
  dying_ = 1;
  if (!window_) return;
  if (keep_) {
    // The window stays, but nothing of it may reach an object that is gone.
    SetWindowLongPtrA(window_, 0, 0);
    window_ = nullptr;
    return;
  }
  if (parent_) SetFocus(parent_);
  DestroyWindow(window_);
}

bool PlrWindow::Open() {
  if (window_) return true;
  if (!RegisterWindowClass()) return false;
  HMENU loaded = menuResource_ ? LoadMenuA(instance_, MAKEINTRESOURCEA(menuResource_)) : nullptr;
  HWND made = CreateWindowFor(menuResource_ ? loaded : menu_);
  if (!made && loaded) DestroyMenu(loaded);
  return made != nullptr;
}

int PlrWindow::Close(int code) {
  closeCode_ = code == 0 ? 2 : code;
  return Destroy();
}

int PlrWindow::Destroy() {
  if (keep_) return keep_;
  if (!window_) return 0;
  if (parent_) SetFocus(parent_);
  return DestroyWindow(window_) ? 1 : 0;  // the object may be deleted by now
}

HWND PlrWindow::CreateWindowFor(HMENU menu) {
  HWND made = CreateWindowExA(exStyle_, ClassName(), caption_, style_, x_, y_, width_, height_,
                              parent_, menu, instance_, this);
  if (made) window_ = made;
  return made;
}

void PlrWindow::OnCreate() {}

LRESULT PlrWindow::WindowProc(UINT message, WPARAM first, LPARAM second) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      Paint(dc, ps.fErase, &ps.rcPaint);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_CLOSE:
      Close(0);
      return 0;
    case WM_COMMAND:
      return OnCommand(LOWORD(first), reinterpret_cast<HWND>(second), HIWORD(first));
    default:
      return DefWindowProcA(window_, message, first, second);
  }
}

LRESULT PlrWindow::OnCommand(int identifier, HWND control, int code) {
  return DefWindowProcA(window_, WM_COMMAND, MAKEWPARAM(identifier, code),
                        reinterpret_cast<LPARAM>(control));
}

void PlrWindow::Paint(HDC, BOOL, const RECT*) {}

int PlrWindow::RegisterWindowClass() {
  WNDCLASSA existing;
  if (GetClassInfoA(instance_, ClassName(), &existing)) return 1;
  WNDCLASSA wc{};
  FillClass(&wc);
  wc.cbWndExtra = sizeof(PlrWindow*);
  return RegisterClassA(&wc);
}

const char* PlrWindow::ClassName() { return "PlrWindow"; }

void PlrWindow::FillClass(WNDCLASSA* wc) {
  wc->style = CS_DBLCLKS;
  wc->lpfnWndProc = PlrWindowProc;
  wc->cbClsExtra = 0;
  wc->cbWndExtra = 0;
  wc->hInstance = instance_;
  wc->hIcon = nullptr;
  wc->hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc->hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = ClassName();
}

LRESULT CALLBACK PlrWindowProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  static bool failed = false;  // reported once
  // Under the shared guard: a message the object failed on gets the default procedure's answer.
  return guarded::Message(
      "window object", message, &failed,
      [&]() -> LRESULT {
        if (message == WM_CREATE) {
          const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(second);
          PlrWindow* object = static_cast<PlrWindow*>(cs->lpCreateParams);
          if (object) {
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(object));
            object->window_ = window;
            object->OnCreate();
          }
          return DefWindowProcA(window, message, first, second);
        }
        PlrWindow* object = ObjectOf(window);
        if (!object) return DefWindowProcA(window, message, first, second);
        if (message == WM_NCDESTROY) {
          if (object->window_ == window) object->window_ = nullptr;
          SetWindowLongPtrA(window, 0, 0);
          if (!object->keep_ && !object->dying_) delete object;
          return DefWindowProcA(window, message, first, second);
        }
        return object->WindowProc(message, first, second);
      },
      [&] { return DefWindowProcA(window, message, first, second); });
}
