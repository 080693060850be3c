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

}  // namespace plr
