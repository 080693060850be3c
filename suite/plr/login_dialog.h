/*
** login_dialog.h - shows the login dialog (login.rc) for a LoginForm.
*/
#pragma once
#include <windows.h>

#include "login.h"

namespace plr {

/* Runs the dialog modal to `owner` until a try is accepted (true, form->user set), the user
** cancels or the tries are used up (false). */
bool RunLoginDialog(HWND owner, LoginForm* form);

}  // namespace plr
