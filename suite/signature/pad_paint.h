/*
** pad_paint.h - how the signature box looks: its geometry for a size and a display resolution
** (a plain function), and the painting of the box with its signature.
*/
#pragma once

#include <windows.h>

#include "ink.h"

namespace fenwirt {

/* Where the box's parts go in a box of `width` x `height` pixels at `dpi` dots per inch: the
** pens scale with the resolution, the signing line stands a quarter of the height (at least a
** margin) above the bottom, with a margin each side, and its cross above its left end. */
struct PadGeometry {
  int inkWidth;             /* pen width of the signature */
  int lineWidth;            /* pen width of the signing line */
  int margin;
  int lineY, lineLeft, lineRight;
  int crossSize;            /* the cross's arm length */
  int crossX, crossY;       /* the cross's centre */
};
PadGeometry PadLayout(int width, int height, int dpi);

/* Paints the whole box into `dc` (a client area of `client`): background, signing line and
** cross, the signature fitted into the box, and a focus frame when `focused`. */
void PaintPad(HDC dc, const RECT& client, const Ink& ink, bool focused, int dpi);

/* Draws the part of the last stroke from its point `from` to its end, as it is being made (the
** ink is in the box's own pixels). */
void PaintStrokeTail(HDC dc, const Ink& ink, size_t from, int dpi);

}  // namespace fenwirt
