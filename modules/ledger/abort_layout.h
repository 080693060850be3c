/*
** abort_layout.h - where the progress and abort window and its controls go when the window
** grows: plain arithmetic over rectangles, which the window applies.
*/
#ifndef TORVANE_LEDGER_ABORT_LAYOUT_H
#define TORVANE_LEDGER_ABORT_LAYOUT_H

#include <windows.h>

struct AbortLayout {
  RECT window; /* the window, screen coordinates */
  RECT button; /* the abort button, client coordinates */
  RECT line1;  /* first progress line (control 103) */
  RECT line2;  /* second progress line (control 102) */
};

/* `now` grown by `extraWidth` and `extraHeight`: the window wider and taller with its top left
** corner kept, the button moved right by half the extra width (the half toward zero) and down by
** the extra height, the first line moved right by the same half, the second line wider and
** taller; sizes are kept where nothing else is said. */
AbortLayout GrownAbortLayout(const AbortLayout& now, int extraWidth, int extraHeight);

#endif
