/*
** suite_dialogs.h - the dialog templates that the suite's utility library carries for the
** suite's modules, and the control ids the templates and their dialog procedures share.
**
** The templates are resources of plr32.dll, not of the programs that show them: a caller passes
** the library's module handle (GetModuleHandleA("plr32.dll")) as the instance to take them from.
**   "LB_DLG_PATFIND"   the patient search (ids 138-157, 902-975, 3010)
**   "LB_DLG_MOREINFO"  a patient's particulars, address and phone, with Choose and Close
**                      (ids 5100-5149)
**   "LB_DLG_FIND_DEF"  the definition lookup: list 903, OK and Cancel
** The numbers of the search and the lookup are fixed for every program of the suite.
*/
#ifndef TORVANE_PLATFORM_SUITE_DIALOGS_H
#define TORVANE_PLATFORM_SUITE_DIALOGS_H

#ifndef RC_INVOKED
#define SUITE_DLG_PATFIND "LB_DLG_PATFIND"
#define SUITE_DLG_MOREINFO "LB_DLG_MOREINFO"
#define SUITE_DLG_FIND_DEF "LB_DLG_FIND_DEF"
#endif

/* ---- the patient search ---- */
#define IDC_PATFIND_DIGIT_0 138   /* 138-147 type the digits 0-9 */
#define IDC_PATFIND_MODE_LAST 148 /* search modes, radio buttons 148-153 */
#define IDC_PATFIND_MODE_FIRST 149
#define IDC_PATFIND_MODE_PREFERRED 150
#define IDC_PATFIND_MODE_PHONE 151
#define IDC_PATFIND_MODE_CHART 152
#define IDC_PATFIND_MODE_IDENTITY 153
#define IDC_PATFIND_MODE_GROUP 154 /* disabled with the radio buttons under SelectByID */
#define IDC_PATFIND_PROMPT 157     /* prompt of the search mode */
#define IDC_PATFIND_CLEAR 902
#define IDC_PATFIND_LIST 903 /* the window of seven lines */
#define IDC_PATFIND_TEXT 904 /* the search text */
#define IDC_PATFIND_NEW_FAMILY 907
#define IDC_PATFIND_RECENT 909 /* recently chosen patients */
#define IDC_PATFIND_MORE_INFO 924
#define IDC_PATFIND_COMMA 925
#define IDC_PATFIND_SCROLL 926        /* vertical scroll bar, range 0-6 */
#define IDC_PATFIND_ARCHIVED 927      /* also list archived patients */
#define IDC_PATFIND_LETTER_A 950      /* 950-975 type the letters A-Z */
#define IDC_PATFIND_COLUMN_TITLE 3010 /* title of the fourth column */

/* ---- a patient's particulars ---- */
#define IDC_MOREINFO_NAME 5100
#define IDC_MOREINFO_PREFERRED 5101
#define IDC_MOREINFO_BIRTH 5102
#define IDC_MOREINFO_STATUS 5103
#define IDC_MOREINFO_CHART 5104
#define IDC_MOREINFO_IDENTITY 5105
#define IDC_MOREINFO_PROVIDER 5106
#define IDC_MOREINFO_FAMILY 5107
#define IDC_MOREINFO_STREET 5108
#define IDC_MOREINFO_CITY 5109
#define IDC_MOREINFO_PHONE 5110
#define IDC_MOREINFO_IDENTITY_LABEL 5111
#define IDC_MOREINFO_PATIENT_ID 5112

/* ---- the definition lookup ---- */
#define IDC_FINDDEF_LIST 903

#endif
