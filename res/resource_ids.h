/*
** resource_ids.h - names and numbers of the host's resources (torvane.rc) and of the commands of
** the host window's developer menu. Shared by the resource script and the host's code.
*/
#ifndef TORVANE_RES_RESOURCE_IDS_H
#define TORVANE_RES_RESOURCE_IDS_H

/* The icon of the window class and the class's menu, both named resources. */
#define IDI_TORVANE "Torvane"
#define IDM_WELLSCR "WellScrMenu"

/* Commands of the host window (low word of WM_COMMAND's wParam), in menu order. */
#define IDC_HOST_EXIT 104        /* "&EXIT ": has no action */
#define IDC_HOST_START 101       /* log in and run the clinical record */
#define IDC_HOST_PROVIDER 130    /* developer: provider pick */
#define IDC_HOST_EXAMS 131       /* developer: exam selection */
#define IDC_HOST_CONDITION 132   /* developer: condition gathering */
#define IDC_HOST_PERIO 133       /* developer: periodontal summary */

/* The product's version, shown in the version block. */
#define TORVANE_VERSION_BINARY 1, 0, 0, 0
#define TORVANE_VERSION_TEXT "1.0.0"

#endif
