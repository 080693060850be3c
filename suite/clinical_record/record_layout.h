/*
** record_layout.h - where the record window's controls go for a client size: the header across
** the top, the dentition and the clinical note in the left column, the periodontal and exam
** summaries with the exam buttons in the right one, and the buttons along the bottom. The
** panels keep the height of their rows; the columns share the width, and the note takes the
** height that is left.
*/
#pragma once

#include <windows.h>

#include "summary_panel.h"

enum RecordControl {
  kHeaderPanel,
  kConditionPanel,
  kPerioPanel,
  kExamPanel,
  kNoteLabel,
  kNoteText,
  kExamListButton,
  kNewExamButton,
  kEditNoteButton,
  kRefreshButton,
  kCloseButton,
  kRecordControlCount
};

/* Rows of each panel at most (record_text.h builds no more). */
enum { kHeaderRows = 5, kConditionRows = 16, kPerioRows = 9, kExamRows = 9 };

struct RecordMetrics {
  int baseX = 6;  /* dialog base units of the window's font, pixels */
  int baseY = 13;
  PanelMetrics panel;
};

struct RecordLayout {
  RECT rect[kRecordControlCount];
};

/* Dialog units to pixels. */
int DluX(const RecordMetrics& m, int dlu);
int DluY(const RecordMetrics& m, int dlu);

/* The controls' places in a client area of `width` x `height` pixels. Below the minimum size
** the controls keep the minimum layout (and are clipped) rather than overlapping. */
RecordLayout LayoutRecord(int width, int height, const RecordMetrics& metrics);
/* The smallest client area in which nothing overlaps and the note keeps a few lines. */
SIZE MinimumClientSize(const RecordMetrics& metrics);
