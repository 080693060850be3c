/*
** plr_window.h - the window object base: an object that registers its window class once,
** creates its window with itself as the creation parameter, receives every message of the window
** through its WindowProc, and deletes itself when its window is gone unless told to stay
** (keep). Derived classes change the class, the painting and the command handling by overriding.
**
** Objects are made with new: without keep, the window's destruction deletes the object.
**
** Layout (i686), after the vtable pointer:
**   offset   4  DWORD     style_          child and visible at first
**   offset   8  DWORD     exStyle_        0
**   offset  12  int       x_, y_, width_, height_   position and size for creation, 0
**   offset  28  WORD      menuResource_   menu resource to load, 0 = none
**   offset  32  HMENU     menu_           menu to use when no resource is named
**   offset  36  HWND      window_         the window while it exists
**   offset  40  HWND      parent_         parent or owner; gets the focus back on destruction
**   offset  44  HINSTANCE instance_       owner of the class, the menu resource and the window
**   offset  48  char      caption_[80]    window text (at most 79 characters and the NUL)
**   offset 128  LONG      dying_          set by the destructor
**   offset 132  LONG      keep_           non-zero: not deleted with its window; Destroy does nothing
**   offset 136  LONG      closeCode_      the code given to Close (0 is stored as 2)
**   (140 bytes)
** Virtual slots, in this order: destructor, Open, Close, Destroy, CreateWindowFor, OnCreate,
** WindowProc, OnCommand, Paint, RegisterWindowClass, ClassName, FillClass.
** The window's 4 extra bytes hold the object's address.
*/
#ifndef TORVANE_MODULES_LISTBOX_PLR_WINDOW_H
#define TORVANE_MODULES_LISTBOX_PLR_WINDOW_H

#include <windows.h>

constexpr int kWindowCaptionSize = 80;

class PlrWindow {
 public:
  /* All position, size, menu and flag fields 0, style child and visible, no window; `caption`
  ** is copied (at most 79 characters). */
  PlrWindow(HWND parent, const char* caption, HINSTANCE instance);
  /* Sets dying; without keep, gives the parent the focus and destroys the window. With keep, a
  ** window that still exists is left to the default window procedure. */
  virtual ~PlrWindow();
  PlrWindow(const PlrWindow&) = delete;
  PlrWindow& operator=(const PlrWindow&) = delete;

  /* Registers the class, loads the menu resource (or takes the menu field) and creates the
  ** window; a menu loaded for a window that could not be made is destroyed. True when the
  ** object has a window (an object already open keeps its one window). */
  virtual bool Open();
  /* Stores `code` (0 as 2) and calls Destroy; the object may be gone afterwards. */
  virtual int Close(int code);
  /* With keep: returns it and does nothing. Without a window: 0. Otherwise gives the parent the
  ** focus and destroys the window (which deletes the object): nonzero. */
  virtual int Destroy();
  /* Creates the window with the object as creation parameter; stores and returns it. */
  virtual HWND CreateWindowFor(HMENU menu);
  /* Called while the window is being created, once the object knows its window. */
  virtual void OnCreate();
  /* WM_PAINT: Paint between BeginPaint and EndPaint, 0; WM_CLOSE: Close(0), 0; WM_COMMAND:
  ** OnCommand; everything else: the default window procedure. */
  virtual LRESULT WindowProc(UINT message, WPARAM first, LPARAM second);
  /* The default window procedure's answer to the same WM_COMMAND. */
  virtual LRESULT OnCommand(int identifier, HWND control, int code);
  /* Nothing. */
  virtual void Paint(HDC dc, BOOL erase, const RECT* rect);
  /* 1 when the class is registered for the instance already; otherwise registers it (FillClass,
  ** 4 extra window bytes) and answers the atom (0 = failure). */
  virtual int RegisterWindowClass();
  /* "PlrWindow". */
  virtual const char* ClassName();
  /* Double clicks, the shared procedure, no class bytes, the instance, no icon, the arrow
  ** cursor, the window colour, no menu, ClassName. */
  virtual void FillClass(WNDCLASSA* wc);

  HWND Window() const { return window_; }
  int CloseCode() const { return closeCode_; }
  void SetKeep(bool on) { keep_ = on ? 1 : 0; }
  bool Keep() const { return keep_ != 0; }
  void SetPlacement(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
  }
  void SetStyle(DWORD style, DWORD exStyle) {
    style_ = style;
    exStyle_ = exStyle;
  }
  void SetMenuResource(WORD id) { menuResource_ = id; }
  void SetMenu(HMENU menu) { menu_ = menu; }
  const char* Caption() const { return caption_; }

 private:
  friend LRESULT CALLBACK PlrWindowProc(HWND, UINT, WPARAM, LPARAM);

  DWORD style_ = WS_CHILD | WS_VISIBLE;
  DWORD exStyle_ = 0;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  WORD menuResource_ = 0;
  HMENU menu_ = nullptr;
  HWND window_ = nullptr;
  HWND parent_ = nullptr;
  HINSTANCE instance_ = nullptr;
  char caption_[kWindowCaptionSize] = {};
  LONG dying_ = 0;
  LONG keep_ = 0;
  LONG closeCode_ = 0;
};
static_assert(sizeof(void*) != 4 || sizeof(PlrWindow) == 140, "the window object's layout");

/* The window procedure shared by every PlrWindow window. */
LRESULT CALLBACK PlrWindowProc(HWND window, UINT message, WPARAM first, LPARAM second);

#endif
