/*
** account_fixture.h - a fresh practice database in the test's data directory, with helpers to
** add users and rights through the library's account code and to drive the login dialog.
*/
#pragma once
#include <windows.h>

#include <string>

#include "accounts.h"
#include "kdb_admin.h"
#include "login_ids.h"
#include "modal_driver.h"
#include "plr_test.h"

class AccountTest : public PlrTest {
 protected:
  /* The iteration count of the fixture's users: a tiny fraction of a real hash's time, so the
  ** many logins of the tests stay fast (the first login of each rehashes at the real count). */
  static constexpr long kTestIterations = 1000;

  void SetUp() override {
    ASSERT_EQ(KDBA_CreateDatabase(DataDir().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(driver_.Pending(), 0u) << "a dialog that was expected did not open";
    EXPECT_EQ(driver_.Unexpected(), 0) << "a dialog opened that nothing expected";
  }
  /* Adds an active user, its hash made quickly (kTestIterations); returns its number. */
  long AddUser(const std::string& login, const std::string& password) {
    long number = 0;
    EXPECT_EQ(plr::AddUserHashedWith(DataDir().c_str(), login, login + " (display)", password,
                                     kTestIterations, &number),
              plr::AccountStatus::kOk)
        << login;
    return number;
  }
  void Grant(long user, int right) {
    EXPECT_EQ(plr::GrantRight(DataDir().c_str(), user, right), plr::AccountStatus::kOk);
  }
  /* Queues one login try: fills the fields and presses OK. */
  static void Try(HWND dlg, const std::string& login, const std::string& password) {
    ModalDriver::SetText(dlg, IDC_LOGIN_USER, login);
    ModalDriver::SetText(dlg, IDC_LOGIN_PASSWORD, password);
    ASSERT_TRUE(ModalDriver::Press(dlg, IDOK));
  }
  void ExpectLogin(const std::string& login, const std::string& password) {
    driver_.Expect([login, password](HWND dlg) { Try(dlg, login, password); });
  }
  void ExpectCancel() {
    driver_.Expect([](HWND dlg) { ASSERT_TRUE(ModalDriver::Press(dlg, IDCANCEL)); });
  }
  /* Leaves nobody logged in (a cancelled login). */
  void LogOut() {
    ExpectCancel();
    EXPECT_EQ(PlrLogin(nullptr, nullptr), -1);
  }

  ModalDriver driver_;
};
