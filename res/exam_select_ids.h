/*
** exam_select_ids.h - the exam selection dialog "DLG_EXAMSELECT" (res/exam_select.rc) and its
** controls. The ids are the dialog's own: the list 101, OK 1 and Cancel 2.
*/
#ifndef TORVANE_RES_EXAM_SELECT_IDS_H
#define TORVANE_RES_EXAM_SELECT_IDS_H

#define IDD_EXAMSELECT "DLG_EXAMSELECT"
#define IDC_EXAMSELECT_LIST 101

#endif
