/*
** panel_rows.h - the content of a summary panel of the record window: rows of cells, each row
** with a style and each cell with a tone. The builders of record_text.h make them; the panel
** control (summary_panel.h) draws them in columns; PanelText gives the same content as plain
** text, which is also the panel's window text.
*/
#pragma once

#include <string>
#include <vector>

enum class RowStyle {
  Title,    /* the panel's first line, larger and bold */
  Heading,  /* a heading in bold */
  Columns,  /* column headings over the rows that follow, muted */
  Row,      /* a label and its values */
  Note      /* a sentence across the whole panel */
};
enum class CellTone {
  Normal,
  Alert, /* a finding the dentist should notice: drawn in the data colour */
  Muted  /* nothing to see (a zero count): drawn greyed */
};

struct PanelCell {
  std::string text;
  CellTone tone = CellTone::Normal;
};
struct PanelRow {
  RowStyle style = RowStyle::Row;
  std::vector<PanelCell> cells;
};
using PanelRows = std::vector<PanelRow>;

/* The rows as text: one line per row ("\r\n" between lines), cells separated by a tab. */
std::string PanelText(const PanelRows& rows);

/* Convenience makers. */
PanelRow MakeRow(RowStyle style, std::vector<PanelCell> cells);
PanelCell Cell(std::string text, CellTone tone = CellTone::Normal);
/* A count: muted when 0, in `nonZero` tone otherwise. */
PanelCell CountCell(long count, CellTone nonZero = CellTone::Alert);
