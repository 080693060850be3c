/*
** summary_panel.h - the record window's summary panels: a child control that draws rows of
** cells (panel_rows.h) in columns, with a bold title, muted column headings and findings in the
** data colour. Its window text is the rows as plain text (PanelText), so that what a panel shows
** can be read as any window's text.
**
** Where each cell goes is a plain function (PlanPanel) over the rows, the column starts and the
** font metrics; painting only carries the plan out.
*/
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "panel_rows.h"

constexpr char kPanelClass[] = "OrvalleSummaryPanel";

struct PanelMetrics {
  int pad = 4;          /* inner margin, pixels */
  int lineHeight = 16;  /* a row, pixels */
  int titleHeight = 20; /* the title row, pixels */
};

/* A cell's place in the panel. */
struct PanelTextStep {
  RECT rect;
  std::string text;
  RowStyle style;
  CellTone tone;
};

/* Where the cells of `rows` go in a panel `width` pixels wide. Cell i starts at column i
** (`columns` holds each column's start in percent of the inner width, the first 0) and runs to
** the start of the next non-empty cell's column, or to the inner right edge: a label or a title
** spans the columns its row leaves empty. Cells beyond the last column and empty cells are not
** placed. A Note row's text runs across the panel. */
std::vector<PanelTextStep> PlanPanel(const PanelRows& rows, const std::vector<int>& columns,
                                     int width, const PanelMetrics& metrics);
/* The height of a panel of `rows` rows whose first is a title. */
int PanelHeight(int rows, const PanelMetrics& metrics);

/* Registers the panel class in `instance` (once). */
bool RegisterPanelClass(HINSTANCE instance);
/* Creates a panel child of `parent` with the column starts `columns`. */
HWND CreatePanel(HWND parent, HINSTANCE instance, int id, std::vector<int> columns);
/* Shows `rows` in the panel. */
void SetPanelRows(HWND panel, const PanelRows& rows);
/* The fonts of every panel: the normal, a bold and the title font; the caller keeps them alive
** while panels exist. */
void SetPanelFonts(HFONT normal, HFONT bold, HFONT title, const PanelMetrics& metrics);
