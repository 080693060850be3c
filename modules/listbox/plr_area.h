/*
** plr_area.h - the two bases shared by the multi-column list box and its column header: a root
** class whose only virtual operation is the destructor, and an area class holding a rectangle.
**
** Layout (i686):
**   PlrRoot  { vtable pointer }                                        4 bytes
**   PlrArea  : PlrRoot { RECT area_ (left, top, right, bottom) }      20 bytes
** Virtual slots of PlrArea, in this order (derived classes keep them first):
**   destructor; SetRect(left, top, right, bottom); SetRect(rectangle);
**   InvalidateArea(window, rectangle or none, erase)
*/
#ifndef TORVANE_MODULES_LISTBOX_PLR_AREA_H
#define TORVANE_MODULES_LISTBOX_PLR_AREA_H

#include <windows.h>

class PlrRoot {
 public:
  virtual ~PlrRoot() = default;
};

class PlrArea : public PlrRoot {
 public:
  PlrArea() = default;
  ~PlrArea() override = default;

  /* Stores the rectangle normalised: left <= right and top <= bottom, swapping where needed. */
  virtual void SetRect(int left, int top, int right, int bottom);
  virtual void SetRect(const RECT& rect);
  /* Invalidates, in `window`, the intersection of `rect` (the whole area when null) with the
  ** area; nothing when the intersection is empty. */
  virtual void InvalidateArea(HWND window, const RECT* rect, BOOL erase);

  const RECT& Area() const { return area_; }

 protected:
  RECT area_{};  // the area, normalised
};
static_assert(sizeof(PlrArea) == sizeof(void*) + sizeof(RECT));

/* `rect` with left <= right and top <= bottom (the coordinates of each pair swapped if needed). */
RECT NormalisedRect(const RECT& rect);

#endif
