/*
** select_resource_ids.h - the select-resource dialog (select_resource.rc): its template name and
** the numbers of its controls, shared by the resource script and resources/select_resource.cpp.
*/
#ifndef TORVANE_RES_SELECT_RESOURCE_IDS_H
#define TORVANE_RES_SELECT_RESOURCE_IDS_H

#define IDD_SELECT_RSC "LB_DLG_SELECT_RSC"
#define IDC_RSC_LIST 928     /* the list view of resources */
#define IDC_RSC_INACTIVE 929 /* "&List Inactive": hidden and disabled */

#endif
