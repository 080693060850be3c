/*
** placement.h - where a dialog goes when it is placed on its owner (ordinal 11, code 10): its
** centre on the owner's centre, then moved inside the work area of the owner's monitor so that
** no part of it is off screen (its top-left corner wins when it is larger than the work area).
*/
#pragma once
#include <windows.h>

namespace plr {

constexpr short kPlaceCentreOnOwner = 10;

/* Moves `dialog` to the centred position on `owner`: on the work area of the dialog's monitor
** when there is no owner or it is hidden or minimised. False when `dialog` is not a window. */
bool CentreOnOwner(HWND dialog, HWND owner);
/* Top-left corner for a dialog of rectangle `dialog` centred on `owner`, kept inside `work`. */
POINT CentredPosition(const RECT& dialog, const RECT& owner, const RECT& work);

}  // namespace plr
