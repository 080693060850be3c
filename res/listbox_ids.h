/*
** listbox_ids.h - names and numbers of the multi-column list box module's dialog (listbox.rc):
** the provider list, built from the module's dialog fields. Ids 1900-1949.
*/
#ifndef TORVANE_RES_LISTBOX_IDS_H
#define TORVANE_RES_LISTBOX_IDS_H

#define IDD_PROVIDER_LIST "LB_DLG_PROVLIST"

#define IDC_PROVLIST_NAME 1901    /* text field: last name starts with */
#define IDC_PROVLIST_STATUS 1902  /* choice field: <ALL>, Active, Inactive */
#define IDC_PROVLIST_DATE 1903    /* date field: the report date */
#define IDC_PROVLIST_HEADER 1904  /* the list's column header (one below the list) */
#define IDC_PROVLIST_LIST 1905    /* list field: the providers */
#define IDC_PROVLIST_COUNT 1906   /* "4 of 4 providers" */
#define IDC_PROVLIST_LABEL 1907   /* "&Providers:" */

#endif
