/*
** demo_services.cpp - the demo practice's data for the patient and condition summaries (see
** demo_services.h).
**
** Elena Vasquez (1001) is the guarantor of her family: Daniel (1002) and Sofia (1003) have
** someone else as guarantor, so their patient summaries show her identity number, her flagged
** link target and her private-phone flag. Her own history gains the adult findings the rest of
** the demo lacks and a retained primary molar K in the place of a missing #20; Sofia gains a
** primary tooth lost early over a year ago. Together the demo history uses every one of the
** sixteen condition codes.
*/
#include "demo_services.h"

#include "demo_codes.h"
#include "records/link_target_record.h"
#include "records/linked_record.h"
#include "records/patient_record.h"

#include <vector>

namespace {

namespace pr = patient_record;
namespace lr = linked_record;
namespace lt = link_target_record;

constexpr int32_t kElena = 1001;

struct LinkSeed {
  int32_t link, target;
  const char* text;
  uint8_t flag;
};
const LinkSeed kLinks[] = {
    {1, 1, "Cascade Mutual Dental", 1},
    {2, 2, "Riverside Employers Trust", 0},
};

bool AddLinks(ToolSession& db) {
  const KDB_HANDLE linked = db.OpenFile(lr::kFile), targets = db.OpenFile(lt::kFile);
  bool ok = linked && targets;
  for (const LinkSeed& l : kLinks) {
    if (!ok) break;
    uint8_t link[lr::kSize] = {};
    PutI32(link, lr::kId, l.link);
    PutI32(link, lr::kTarget, l.target);
    uint8_t target[lt::kSize] = {};
    PutI32(target, lt::kId, l.target);
    PutText(target, lt::kText, l.text);
    PutU8(target, lt::kFlag, l.flag);
    ok = AddRecord(db, linked, link, "a linked record") &&
         AddRecord(db, targets, target, "a link target");
  }
  if (linked) KDB_CloseFile(linked);
  if (targets) KDB_CloseFile(targets);
  return ok;
}

/* Elena's record: both links and the private-phone flag. */
bool LinkElena(ToolSession& db) {
  const KDB_HANDLE patients = db.OpenFile(pr::kFile);
  if (!patients) return false;
  std::vector<uint8_t> record(pr::kSize);
  const int32_t id = kElena;
  bool ok = KDB_FindRec(patients, pr::kIndexId, &id, record.data()) != 0;
  if (ok) {
    PutI32(record.data(), pr::kLink1, kLinks[0].link);
    PutI32(record.data(), pr::kLink2, kLinks[1].link);
    PutU8(record.data(), pr::kPrivatePhone, 1);
    ok = KDB_WriteRec(patients, record.data()) != 0;
  }
  if (!ok) db.Fail("linking patient 1001");
  KDB_CloseFile(patients);
  return ok;
}

bool AddHistory(Seeder& seed, int32_t t) {
  const HistorySeed history[] = {
      // patient, account, date, code, kind, tooth, surfaces, end date, provider, fee
      // #20 congenitally missing: primary K (43) retained in its place.
      {kElena, kElena, t - 735, kCodeEruption, 'c', 20, "", 0, "DDS1", 0},
      // #17 impacted, #16 without an antagonist.
      {kElena, kElena, t - 735, kCodeUnerupted, 'm', 17, "", 0, "DDS1", 0},
      {kElena, kElena, t - 380, kCodeNonFunctional, 'm', 16, "", 0, "DDS1", 0},
      {kElena, kElena, t - 10, kCodeIncipientCaries, 'm', 12, "00010", 0, "DDS1", 0},
      {kElena, kElena, t - 10, kCodeFracturedRestoration, 'm', 3, "", 0, "DDS1", 0},
      {kElena, kElena, t - 10, kCodePeriapicalAbscess, 'm', 19, "", 0, "DDS1", 0},
      // Sofia lost primary A (33) early, before she was eight.
      {1003, kElena, t - 500, kCodePrimaryLossGT1, 'm', 33, "", 0, "DDS2", 0},
  };
  for (const HistorySeed& h : history)
    if (!seed.History(h)) return false;
  return true;
}

}  // namespace

bool SeedServicesDemo(ToolSession& db, Seeder& seed, int32_t today) {
  return AddLinks(db) && LinkElena(db) && AddHistory(seed, today);
}
