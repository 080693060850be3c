/*
** login_ids.h - resource identifiers of the login dialog (login.rc). Range 1000-1099.
*/
#pragma once

#define PLR_DLG_LOGIN 1000
#define IDC_LOGIN_PROMPT 1001
#define IDC_LOGIN_USER 1002
#define IDC_LOGIN_PASSWORD 1003
#define IDC_LOGIN_MESSAGE 1004
