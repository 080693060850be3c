/*
** login_dialog.cpp - the login dialog's procedure: it centres itself on its owner, hands each
** OK to SubmitLogin and shows why a try failed. The password is wiped from memory after each try.
*/
#include "login_dialog.h"

#include <string>

#include "library_module.h"
#include "login_ids.h"
#include "placement.h"

namespace plr {
namespace {

std::string ItemText(HWND dlg, int id) {
  char text[300];
  GetDlgItemTextA(dlg, id, text, sizeof text);
  std::string s = text;
  SecureZeroMemory(text, sizeof text);
  return s;
}

void OnInit(HWND dlg, LoginForm* form) {
  SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)form);
  SetWindowTextA(dlg, form->caption.c_str());
  SetDlgItemTextA(dlg, IDC_LOGIN_PROMPT, form->prompt.c_str());
  SendDlgItemMessageA(dlg, IDC_LOGIN_USER, EM_LIMITTEXT, 20, 0);
  SendDlgItemMessageA(dlg, IDC_LOGIN_PASSWORD, EM_LIMITTEXT, 256, 0);
  CentreOnOwner(dlg, GetWindow(dlg, GW_OWNER));
}

void OnOk(HWND dlg, LoginForm* form) {
  if (form->ended) return;  // a press that arrives after the dialog has ended counts for nothing
  std::string password = ItemText(dlg, IDC_LOGIN_PASSWORD);
  const LoginStep step = SubmitLogin(form, ItemText(dlg, IDC_LOGIN_USER), password);
  SecureZeroMemory(&password[0], password.size());
  SetDlgItemTextA(dlg, IDC_LOGIN_PASSWORD, "");
  if (step != LoginStep::kTryAgain) {
    form->ended = true;
    EndDialog(dlg, step == LoginStep::kAccepted ? IDOK : IDCANCEL);
    return;
  }
  SetDlgItemTextA(dlg, IDC_LOGIN_MESSAGE, form->message.c_str());
  SetFocus(GetDlgItem(dlg, IDC_LOGIN_PASSWORD));
}

INT_PTR CALLBACK LoginProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    LoginForm* form = (LoginForm*)GetWindowLongPtrA(dlg, DWLP_USER);
    switch (msg) {
      case WM_INITDIALOG: OnInit(dlg, (LoginForm*)lp); return TRUE;
      case WM_COMMAND:
        switch (LOWORD(wp)) {
          case IDOK: OnOk(dlg, form); return TRUE;
          case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        }
        break;
    }
  } catch (...) {
    EndDialog(dlg, IDCANCEL);
  }
  return FALSE;
}

}  // namespace

bool RunLoginDialog(HWND owner, LoginForm* form) {
  const INT_PTR r = DialogBoxParamA(ThisLibrary(), MAKEINTRESOURCEA(PLR_DLG_LOGIN),
                                    IsWindow(owner) ? owner : nullptr, LoginProc, (LPARAM)form);
  return r == IDOK;
}

}  // namespace plr
