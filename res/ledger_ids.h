/*
** ledger_ids.h - names and numbers of the ledger module's resources (ledger.rc): the progress
** and abort windows and their controls. The templates are named resources; the control numbers
** are the ones the ledger's callers know.
*/
#ifndef TORVANE_RES_LEDGER_IDS_H
#define TORVANE_RES_LEDGER_IDS_H

/* Progress and abort window: the plain form and the one whose button the caller names. */
#define IDD_ABORT_ABORT "DLG_ABORT_ABORT"
#define IDD_ABORT_ABORT3 "DLG_ABORT_ABORT3"

#define IDC_ABORT_BUTTON 101 /* the abort button */
#define IDC_ABORT_LINE2 102  /* second progress line (grows with the window) */
#define IDC_ABORT_LINE1 103  /* first progress line (centred) */

#endif
