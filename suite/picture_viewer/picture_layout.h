/*
** picture_layout.h - where the picture viewer draws: a line of text at the top, the picture
** below it scaled to fill the rest of the window without changing its shape.
*/
#pragma once
#include <windows.h>

/* The smallest client size the layout is meant for. */
constexpr int kViewerMinWidth = 240, kViewerMinHeight = 180;

struct ViewerLayout {
  RECT text;    /* the caption line */
  RECT picture; /* the picture, centred in the space below the text; empty without a picture */
};

/* The layout of a client area `width` x `height` with a text line `textHeight` high and a
** picture of `pictureWidth` x `pictureHeight` (0 x 0 = none), `margin` around everything. */
ViewerLayout LayOutViewer(int width, int height, int textHeight, int margin, int pictureWidth,
                          int pictureHeight);
