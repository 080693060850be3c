/*
** placement.cpp - the centring of a dialog on its owner, kept on screen (see placement.h).
*/
#include "placement.h"

namespace plr {
namespace {

/* Position of a span of `size` centred on [lo, hi), then kept inside [workLo, workHi). */
LONG CentreInside(LONG size, LONG lo, LONG hi, LONG workLo, LONG workHi) {
  LONG p = lo + ((hi - lo) - size) / 2;
  if (p + size > workHi) p = workHi - size;
  if (p < workLo) p = workLo;
  return p;
}

}  // namespace

POINT CentredPosition(const RECT& dialog, const RECT& owner, const RECT& work) {
  return {CentreInside(dialog.right - dialog.left, owner.left, owner.right, work.left, work.right),
          CentreInside(dialog.bottom - dialog.top, owner.top, owner.bottom, work.top, work.bottom)};
}

bool CentreOnOwner(HWND dialog, HWND owner) {
  if (!IsWindow(dialog)) return false;
  RECT d, o;
  GetWindowRect(dialog, &d);
  const bool hasOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
  HMONITOR monitor = MonitorFromWindow(hasOwner ? owner : dialog, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoA(monitor, &mi);
  if (hasOwner)
    GetWindowRect(owner, &o);
  else
    o = mi.rcWork;
  const POINT p = CentredPosition(d, o, mi.rcWork);
  return SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace plr
