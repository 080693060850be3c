/* signature_store.cpp - see signature_store.h. */
#include "signature_store.h"

#include <cstring>

#include "db_session.h"
#include "plr.h"
#include "records/note_record.h"
#include "records/patient_record.h"
#include "records/signature_record.h"

namespace fenwirt {

namespace {

namespace sig = signature_record;
namespace note = note_record;

StoreResult Failed(const DbSession& db) {
  StoreResult r;
  r.status = db.Error() == KDB_ERR_EXCLUSIVE ? StoreStatus::kBusy : StoreStatus::kFailed;
  r.error = db.Error();
  r.file = db.File();
  return r;
}

ReadResult ReadFailed(const DbSession& db) {
  ReadResult r;
  r.status = db.Error() == KDB_ERR_EXCLUSIVE ? ReadStatus::kBusy : ReadStatus::kFailed;
  r.error = db.Error();
  r.file = db.File();
  return r;
}

}  // namespace

StoreResult StoreSignature(const SignatureData& s, const std::string& dateText) {
  DbSession db;
  if (!db.Ready()) return {StoreStatus::kNoDatabase};
  const KDB_HANDLE signatures = db.Open(sig::kFile, true);
  if (!signatures) return Failed(db);
  const KDB_HANDLE notes = db.Open(note::kFile, false);
  if (!notes) return Failed(db);

  uint8_t markerKey[13], fixed[sig::kFixedSize];
  MarkerKey(s.patient, s.noteDate, markerKey);
  if (KDB_FindRec(notes, note::kIndex, markerKey, fixed)) return {StoreStatus::kAlreadySigned};
  if (db.Error() != KDB_ERR_NOT_FOUND) return Failed(db);

  std::vector<uint8_t> image = SignatureImage(s);
  uint8_t key[sig::kKeySize];
  SignatureKey(s.patient, s.noteDate, key);
  bool written;
  if (KDB_FindRec(signatures, sig::kIndex, key, fixed))
    written = KDB_WriteRec(signatures, image.data()) != 0;  // left by an earlier failure
  else if (db.Error() == KDB_ERR_NOT_FOUND)
    written = KDB_AddRec(signatures, image.data()) != 0;
  else
    return Failed(db);
  if (!written) return Failed(db);

  std::vector<uint8_t> marker = MarkerImage(s, dateText);
  if (KDB_AddRec(notes, marker.data())) return {StoreStatus::kStored};
  StoreResult failed = Failed(db);
  failed.status = StoreStatus::kFailed;
  // The signature written above is the signature file's current record: take it back.
  failed.orphanLeft = !KDB_DeleteCurRec(signatures);
  return failed;
}

ReadResult ReadSignature(long patient, long noteDate, SignatureData* s) {
  DbSession db;
  if (!db.Ready()) return {ReadStatus::kNoDatabase};
  const KDB_HANDLE signatures = db.Open(sig::kFile, false);
  if (!signatures) return ReadFailed(db);
  uint8_t key[sig::kKeySize], fixed[sig::kFixedSize];
  SignatureKey(patient, noteDate, key);
  if (!KDB_FindRec(signatures, sig::kIndex, key, fixed))
    return db.Error() == KDB_ERR_NOT_FOUND ? ReadResult{ReadStatus::kNone} : ReadFailed(db);
  const long length = KDB_GetVarRecLength(signatures);
  std::vector<uint8_t> whole(size_t(length > sig::kFixedSize ? length : sig::kFixedSize) + 1, 0);
  if (length > sig::kFixedSize) {
    if (!KDB_ReadEntireVarRec(signatures, whole.data())) return ReadFailed(db);
  } else {
    std::memcpy(whole.data(), fixed, sig::kFixedSize);
  }
  const ImageRead read = ReadSignatureImage(whole.data(), long(whole.size()), s);
  return {read == ImageRead::kOk ? ReadStatus::kFound : ReadStatus::kDamaged};
}

std::string PatientName(long patient) {
  namespace pat = patient_record;
  DbSession db;
  const KDB_HANDLE patients = db.Ready() ? db.Open(pat::kFile, false) : 0;
  if (!patients) return "";
  uint8_t key[4], r[pat::kSize];
  PutI32(key, {0, 4}, patient);
  if (!KDB_FindRec(patients, pat::kIndexId, key, r)) return "";
  const std::string last = GetText(r, pat::kLastName), first = GetText(r, pat::kFirstName),
                    middle = GetText(r, pat::kMiddle);
  char name[41] = "";
  PLR_PackName(name, last.c_str(), first.c_str(), middle.c_str(), sizeof name);
  return name;
}

}  // namespace fenwirt
