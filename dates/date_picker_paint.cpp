/*
** date_picker_paint.cpp - the calendar date picker's paint plan and its drawing
** (see date_picker_paint.h).
*/
#include "date_picker_paint.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kDayNames[7] = {"Sun", "Mon", "Tues", "Wed", "Thur", "Fri", "Sat"};

void Add(PickerPaintPlan* plan, PickerPaintKind kind, const RECT& r, const char* text = "") {
  if (plan->count >= kPickerPaintMax) return;
  PickerPaintOp& op = plan->ops[plan->count++];
  op.kind = kind;
  op.rect = r;
  snprintf(op.text, sizeof op.text, "%s", text);
}

}  // namespace

void PickerTitle(const char* monthName, short year, char* out, int size) {
  snprintf(out, size, "%s%d", monthName ? monthName : "", year);
}

void PickerPlanPaint(const PickerMetrics& m, int widthXX, const char* title, short firstWeekDay,
                     short monthLength, short selectedDay, PickerPaintPlan* plan) {
  plan->count = 0;
  const int cw = m.cellWidth, ch = m.cellHeight, cy = m.cy;

  Add(plan, PICKER_FILL, RECT{cw + 5, 2, 6 * cw - 4, ch - cy - 6});
  const RECT titleFrame{2, 2, 7 * cw - 1, ch - cy - 6};
  Add(plan, PICKER_FRAME, titleFrame);
  Add(plan, PICKER_TEXT, titleFrame, title);

  for (int column = 1; column <= 7; ++column) {
    const int x = (column - 1) * cw;
    const RECT box{x + 2, ch - cy - 4, x + cw - 1, ch - 2};
    Add(plan, PICKER_FRAME, box);
    Add(plan, PICKER_TEXT, box, kDayNames[column - 1]);
  }

  for (int column = 1; column < firstWeekDay; ++column)
    Add(plan, PICKER_FILL, PickerEmptyCellRect(m, 1, column));

  int day = 1;
  for (int row = 1; row <= 6; ++row) {
    for (int column = row == 1 ? firstWeekDay : 1; column <= 7; ++column) {
      if (day <= monthLength) {
        const RECT cell = PickerCellRect(m, row, column);
        char number[8];
        snprintf(number, sizeof number, "%d", day);
        Add(plan, PICKER_FILL, cell);
        Add(plan, PICKER_FRAME, cell);
        Add(plan, PICKER_TEXT, PickerDayTextRect(m, row, column, widthXX), number);
        if (day == selectedDay) Add(plan, PICKER_INVERT, cell);
        ++day;
      } else if (!(row == 6 && column >= 3)) {
        Add(plan, PICKER_FILL, PickerEmptyCellRect(m, row, column));
      }
    }
  }

  Add(plan, PICKER_FILL, RECT{2 * cw + 2, 6 * ch + 2, 5 * cw, 6 * ch + 5 * cy});
}

void PickerDrawFrame(HDC dc, const RECT& r, HPEN white, HPEN grey) {
  HGDIOBJ previous = SelectObject(dc, white);
  MoveToEx(dc, r.right - 1, r.top, nullptr);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  SelectObject(dc, grey);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, previous);
}

void PickerDrawPlan(HDC dc, const PickerPaintPlan& plan, HPEN white, HPEN grey) {
  HBRUSH lightGrey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  for (int i = 0; i < plan.count; ++i) {
    const PickerPaintOp& op = plan.ops[i];
    RECT r = op.rect;
    switch (op.kind) {
      case PICKER_FILL: FillRect(dc, &r, lightGrey); break;
      case PICKER_FRAME: PickerDrawFrame(dc, r, white, grey); break;
      case PICKER_TEXT: DrawTextA(dc, op.text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE); break;
      case PICKER_INVERT: InvertRect(dc, &r); break;
    }
  }
}
