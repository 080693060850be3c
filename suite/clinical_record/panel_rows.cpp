/* panel_rows.cpp - see panel_rows.h. */
#include "panel_rows.h"

std::string PanelText(const PanelRows& rows) {
  std::string text;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r) text += "\r\n";
    for (size_t c = 0; c < rows[r].cells.size(); ++c) {
      if (c) text += '\t';
      text += rows[r].cells[c].text;
    }
  }
  return text;
}

PanelRow MakeRow(RowStyle style, std::vector<PanelCell> cells) {
  return PanelRow{style, std::move(cells)};
}

PanelCell Cell(std::string text, CellTone tone) { return PanelCell{std::move(text), tone}; }

PanelCell CountCell(long count, CellTone nonZero) {
  return PanelCell{std::to_string(count), count ? nonZero : CellTone::Muted};
}
