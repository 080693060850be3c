// The pre-payment credit warning on a real practice database: the settings and the pre-payment
// provider's record, a provider's balance on an account, the question the ledger asks (answered
// with the modal driver), and when a deletion or change is checked, with what.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ledger_fixture.h"
#include "ledger_test_dates.h"
#include "prepayment_rules.h"
#include "prepayment_warning.h"
#include "records/ledger_entry_record.h"
#include "records/resource_record.h"

namespace led = ledger_entry_record;
namespace res = resource_record;

namespace {

PrePaymentSettings Settings(bool enabled, const char* provider) {
  PrePaymentSettings s{enabled, {0, 0, 0, 0}};
  if (*provider) {
    memset(s.provider, ' ', sizeof s.provider);
    memcpy(s.provider, provider, strlen(provider));
  }
  return s;
}

std::string Id(const uint8_t provider[4]) {
  return std::string(reinterpret_cast<const char*>(provider), 4);
}

/* Answers the credit question: checks its words and caption, then presses OK or Cancel. */
ModalDriver::Handler AnswerQuestion(bool goOn) {
  return [goOn](HWND box) {
    EXPECT_EQ(ModalDriver::Title(box), "Pellora Ledger");
    EXPECT_NE(ModalDriver::Joined(box).find("This transaction will cause a Provider to have a "
                                            "credit balance"),
              std::string::npos)
        << ModalDriver::Joined(box);
    EXPECT_TRUE(ModalDriver::Press(box, goOn ? IDOK : IDCANCEL));
  };
}

}  // namespace

TEST(PrePaymentRules, WhenDeletionsAndChangesAreChecked) {
  const PrePaymentSettings on = Settings(true, "PRE1");
  const PrePaymentSettings noProvider = Settings(true, "");
  const PrePaymentSettings off = Settings(false, "PRE1");
  auto entry = [](char kind, const char* provider, long account, long amount) {
    return EntryImage({account, account, kind, "2008-05-20", 1, amount, 0, provider}, 1);
  };
  struct Case {
    const char* what;
    PrePaymentSettings settings;
    std::vector<uint8_t> before, after;  // after empty: a deletion
    bool check;
    const char* provider;
    long account, amount;
  } cases[] = {
      {"delete Z", on, entry('Z', "DDS1", 1001, 5000), {}, true, "DDS1", 1001, 5000},
      {"delete f", on, entry('f', "DDS2", 1010, -300), {}, true, "DDS2", 1010, -300},
      {"delete another kind", on, entry('c', "DDS1", 1001, 5000), {}, false, "", 0, 0},
      {"delete the pre-payment provider's", on, entry('f', "PRE1", 1001, 5000), {}, false, "",
       0, 0},
      {"delete, no pre-payment provider named", noProvider, entry('Z', "PRE1", 1001, 5000), {},
       true, "PRE1", 1001, 5000},
      {"delete, warning off", off, entry('Z', "DDS1", 1001, 5000), {}, false, "", 0, 0},
      {"f to another provider", on, entry('f', "DDS1", 1001, 100), entry('f', "DDS2", 1020, 90),
       true, "DDS1", 1001, 100},
      {"f from the pre-payment provider", on, entry('f', "PRE1", 1001, 100),
       entry('f', "DDS2", 1001, 100), false, "", 0, 0},
      {"f to the pre-payment provider", on, entry('f', "DDS1", 1001, 100),
       entry('f', "PRE1", 1001, 100), true, "DDS1", 1001, 100},
      {"f lowered from 100 to 70", on, entry('f', "DDS1", 1001, 100),
       entry('f', "DDS1", 1030, 70), true, "DDS1", 1030, 30},
      {"f raised", on, entry('f', "DDS1", 1001, 100), entry('f', "DDS1", 1001, 130), false, "",
       0, 0},
      {"f unchanged", on, entry('f', "DDS1", 1001, 100), entry('f', "DDS1", 1001, 100), false,
       "", 0, 0},
      {"f of the pre-payment provider lowered", on, entry('f', "PRE1", 1001, 100),
       entry('f', "PRE1", 1001, 70), false, "", 0, 0},
      {"Z changed", on, entry('Z', "DDS1", 1001, 100), entry('Z', "DDS2", 1001, 70), false, "",
       0, 0},
      {"f changed into Z", on, entry('f', "DDS1", 1001, 100), entry('Z', "DDS1", 1001, 70),
       false, "", 0, 0},
      {"change, warning off", off, entry('f', "DDS1", 1001, 100), entry('f', "DDS1", 1001, 70),
       false, "", 0, 0},
      {"lowered across the whole range", on, entry('f', "DDS1", 1001, 2147483647),
       entry('f', "DDS1", 1001, -2147483647 - 1), true, "DDS1", 1001, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PrePaymentCheck got =
        c.after.empty() ? PrePaymentCheckForDelete(c.settings, c.before.data())
                        : PrePaymentCheckForChange(c.settings, c.before.data(), c.after.data());
    EXPECT_EQ(got.check, c.check);
    if (!c.check) continue;
    EXPECT_EQ(Id(got.provider), std::string(c.provider) + std::string(4 - strlen(c.provider), ' '));
    EXPECT_EQ(got.account, c.account);
    EXPECT_EQ(got.amount, c.amount);
  }
}

class PrePayment : public LedgerDbTest {
 protected:
  void AddProvider(const char* id) {
    std::vector<uint8_t> r(res::kSize, 0);
    PutU8(r.data(), res::kType, res::kProvider);
    PutPadded(r.data(), res::kId, id);
    PutText(r.data(), res::kLastName, "Provider");
    Add(res::kFile, r);
  }
  void WriteSetting(const char* key, const char* value) {
    WritePrivateProfileStringA("LEDGER", key, value, DataFile("PELLORA.INI").c_str());
    AwaitSettingsLook();
  }
  static std::vector<uint8_t> Provider(const char* id) {
    std::vector<uint8_t> p(4, ' ');
    memcpy(p.data(), id, strlen(id));
    return p;
  }
};

TEST_F(PrePayment, SettingsAndThePrePaymentProvidersRecord) {
  AddProvider("PRE1");
  AddProvider("DR7");
  PrePaymentSettings s = LoadPrePaymentSettings();
  EXPECT_FALSE(s.enabled) << "off by default";
  EXPECT_EQ(Id(s.provider), std::string(4, '\0')) << "no provider named";

  WriteSetting("ML_PrePayEnabled", "1");
  WriteSetting("ML_PrePayProvider", "PRE1");
  s = LoadPrePaymentSettings();
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(Id(s.provider), "PRE1");

  WriteSetting("ML_PrePayProvider", "DR7");  // the provider file keeps it as "DR7 "
  EXPECT_EQ(Id(LoadPrePaymentSettings().provider), "DR7 ");
  WriteSetting("ML_PrePayProvider", "NONE");
  EXPECT_EQ(Id(LoadPrePaymentSettings().provider), std::string(4, '\0')) << "no such provider";
  WriteSetting("ML_PrePayProvider", "PRE1XYZ");  // only four characters are read
  EXPECT_EQ(Id(LoadPrePaymentSettings().provider), "PRE1");
  WriteSetting("ML_PrePayEnabled", "0");
  EXPECT_FALSE(LoadPrePaymentSettings().enabled);
}

TEST_F(PrePayment, BalanceSumsTheProvidersEntriesOnTheAccount) {
  const EntrySeed entries[] = {
      {1001, 1001, 'Z', "2008-01-01", 1, 5000, 0, "DDS1"},        // typed Z
      {1001, 1001, 'Z', "2008-01-02", 0, 700, 0, "DDS1", 3},      // second type byte only
      {1001, 1001, 'Z', "2008-01-03", 0, 90000, 0, "DDS1", 0},    // untyped Z adds nothing
      {1002, 1001, 'f', "2008-01-04", 0, -1200, 0, "DDS1"},       // f always; another patient
      {1001, 1001, 'c', "2008-01-05", 1, 40000, 0, "DDS1"},       // other kinds add nothing
      {1001, 1001, 'f', "2008-01-06", 0, 80000, 0, "DDS2"},       // another provider
      {1010, 1010, 'f', "2008-01-07", 0, 60000, 0, "DDS1"},       // another account
  };
  for (const EntrySeed& e : entries) AddEntry(e);
  EXPECT_EQ(ProviderAccountBalance(Provider("DDS1").data(), 1001), 4500);
  EXPECT_EQ(ProviderAccountBalance(Provider("DDS2").data(), 1001), 80000);
  EXPECT_EQ(ProviderAccountBalance(Provider("DDS3").data(), 1001), 0);
  {
    SessionStarts starts;
    EXPECT_EQ(ProviderAccountBalance(Provider("DDS1").data(), 1010), 60000);
    EXPECT_EQ(starts.count(), 1) << "a session of its own";
  }
  SessionStarts failing(true);
  EXPECT_EQ(ProviderAccountBalance(Provider("DDS1").data(), 1001), 0) << "no session: 0";
}

TEST_F(PrePayment, WarnsOnlyWhenTheBalanceWouldTurnNegative) {
  AddEntry({1001, 1001, 'f', "2008-01-01", 0, 20, 0, "DDS1"});   // balance 20
  AddEntry({1010, 1010, 'f', "2008-01-01", 0, 30, 0, "DDS1"});   // balance 30
  AddEntry({1020, 1020, 'f', "2008-01-01", 0, -10, 0, "DDS1"});  // already a credit
  const std::vector<uint8_t> dds1 = Provider("DDS1");
  struct Case {
    long account, amount;
    int asked;  // -1 no question, 0 answered Cancel, 1 answered OK
    short result;
    const char* what;
  } cases[] = {
      {1001, 30, 1, 1, "20 - 30 < 0, OK"},
      {1001, 30, 0, 0, "20 - 30 < 0, Cancel"},
      {1010, 30, -1, 1, "30 - 30 = 0"},
      {1001, 20, -1, 1, "20 - 20 = 0"},
      {1020, 5, -1, 1, "already negative"},
      {1030, 1, 0, 0, "no entries: balance 0"},
      {1030, -5, -1, 1, "an amount coming in"},
  };
  for (const Case& c : cases) {
    if (c.asked >= 0) driver.Expect(AnswerQuestion(c.asked == 1));
    EXPECT_EQ(PrePaymentCreditWarning(nullptr, dds1.data(), c.account, c.amount), c.result)
        << c.what;
    EXPECT_EQ(driver.Pending(), 0u) << c.what;
  }
}

TEST_F(PrePayment, DeletionReadsTheTransactionAndAsks) {
  AddProvider("PRE1");
  const long ordinary = AddEntry({1001, 1001, 'f', "2008-01-01", 0, 50, 0, "DDS1"});
  const long own = AddEntry({1001, 1001, 'f', "2008-01-02", 0, 50, 0, "PRE1"});
  const long untyped = AddEntry({1001, 1001, 'c', "2008-01-03", 0, 50, 0, "DDS1"});
  // Off: the ledger asks its usual question.
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, ordinary), PREPAYMENT_NOT_ASKED);

  WriteSetting("ML_PrePayEnabled", "1");
  WriteSetting("ML_PrePayProvider", "PRE1");
  // DDS1 holds 50 on the account; deleting its 50 leaves 0: nothing to warn of.
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, ordinary), PREPAYMENT_GO_ON);
  AddEntry({1001, 1001, 'f', "2008-01-04", 0, -20, 0, "DDS1"});  // now 30 left: 30 - 50 < 0
  driver.Expect(AnswerQuestion(false));
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, ordinary), PREPAYMENT_STOP);
  driver.Expect(AnswerQuestion(true));
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, ordinary), PREPAYMENT_GO_ON);
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, own), PREPAYMENT_NOT_ASKED)
      << "the pre-payment provider's own transaction";
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, untyped), PREPAYMENT_NOT_ASKED);
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, 999), PREPAYMENT_NOT_ASKED) << "no such transaction";

  // With no pre-payment provider named, every provider is looked at: PRE1 too.
  WriteSetting("ML_PrePayProvider", nullptr);
  AddEntry({1001, 1001, 'f', "2008-01-05", 0, -10, 0, "PRE1"});  // PRE1 holds 40: 40 - 50 < 0
  driver.Expect(AnswerQuestion(true));
  EXPECT_EQ(PrePaymentDeleteCheck(nullptr, own), PREPAYMENT_GO_ON);
}
