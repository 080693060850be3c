/*
** test_signature_store.cpp - storing and reading signatures (signature_store.h) against a real
** practice database through the binding, with the library's refusal between the signature and
** its marker produced by replacing one entry: the refusal itself is the real library's.
*/
#include <windows.h>

#include <optional>

#include "binding.h"
#include "records/note_record.h"
#include "records/signature_record.h"
#include "signature_fixture.h"
#include "signature_store.h"

namespace {

namespace sig = signature_record;
using fenwirt::ReadStatus;
using fenwirt::StoreStatus;

constexpr long kPatient = 1001;

fenwirt::SignatureData Sample(long noteDate, const std::string& strokes) {
  fenwirt::SignatureData s;
  s.patient = kPatient;
  s.noteDate = noteDate;
  s.signedDate = Day(2025, 3, 6);
  s.signedTime = 14 * 3600 + 32 * 60 + 9;
  s.user = 4;
  s.login = "druiz";
  s.userName = "Dana Ruiz";
  s.workstation = "FRONT-DESK";
  EXPECT_TRUE(fenwirt::DecodeStrokes(strokes, 300, 100, &s.ink));
  return s;
}

/* Entries of the binding replaced for one scope. */
void* g_realAdd = nullptr;
void* g_realDelete = nullptr;

/* Which add the library is made to refuse. */
enum class Refuse { kMarker, kSignature };
Refuse g_refuse = Refuse::kMarker;

/* The library's add, except that a signature marker (note type 53, patient kPatient) or a
** signature (patient kPatient at 0) is handed to it without its record, which the library
** refuses for real (error 4). */
short WINAPI AddRefusing(KDB_HANDLE h, void* record) {
  auto real = reinterpret_cast<short(WINAPI*)(KDB_HANDLE, void*)>(g_realAdd);
  const uint8_t* r = static_cast<const uint8_t*>(record);
  const bool marker = r && r[0] == note_record::kSignature && r[1] == 0 &&
                      GetI32(r, note_record::kPatient) == kPatient;
  const bool signature = r && GetI32(r, sig::kPatient) == kPatient;
  const bool refused = g_refuse == Refuse::kMarker ? marker : signature;
  return real(h, refused ? nullptr : record);
}
/* A delete the library refuses for real: no such handle (error 22). */
short WINAPI DeleteRefused(KDB_HANDLE) {
  return reinterpret_cast<short(WINAPI*)(KDB_HANDLE)>(g_realDelete)(0);
}

class Replaced {
 public:
  Replaced(PlatformEntry e, void* with, void** real) : e_(e) {
    *real = PlatformReplaceEntry(e, with);
    old_ = *real;
  }
  ~Replaced() { PlatformReplaceEntry(e_, old_); }

 private:
  PlatformEntry e_;
  void* old_;
};

class SignatureStore : public SignatureTest {
 protected:
  const long note_ = Day(2025, 3, 5);
};

TEST_F(SignatureStore, StoredSignatureReadsBackWithItsMarker) {
  const fenwirt::SignatureData s = Sample(note_, "10,20 30,40 50,45|200,80");
  const fenwirt::StoreResult r = fenwirt::StoreSignature(s, "03/06/2025");
  ASSERT_EQ(r.status, StoreStatus::kStored);

  fenwirt::SignatureData back;
  ASSERT_EQ(fenwirt::ReadSignature(kPatient, note_, &back).status, ReadStatus::kFound);
  EXPECT_EQ(back.patient, kPatient);
  EXPECT_EQ(back.noteDate, note_);
  EXPECT_EQ(back.signedDate, s.signedDate);
  EXPECT_EQ(back.signedTime, s.signedTime);
  EXPECT_EQ(back.user, 4);
  EXPECT_EQ(back.login, "druiz");
  EXPECT_EQ(back.userName, "Dana Ruiz");
  EXPECT_EQ(back.workstation, "FRONT-DESK");
  EXPECT_EQ(back.ink.width, 300);
  EXPECT_EQ(back.ink.height, 100);
  EXPECT_EQ(back.ink.strokes, s.ink.strokes);

  const std::vector<Rec> markers = Markers(kPatient, note_);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&markers[0][note_record::kText.offset])),
            "Signed by Dana Ruiz (druiz) on 03/06/2025 at 2:32 PM");
  EXPECT_EQ(fenwirt::ReadSignature(kPatient, note_ + 1, &back).status, ReadStatus::kNone);
}

TEST_F(SignatureStore, TextsLongerThanTheirFieldsAreCut) {
  fenwirt::SignatureData s = Sample(note_, "1,1");
  s.login = std::string(30, 'l');
  s.userName = std::string(60, 'n');
  s.workstation = std::string(20, 'w');
  ASSERT_EQ(fenwirt::StoreSignature(s, "03/06/2025").status, StoreStatus::kStored);
  const std::vector<Rec> stored = Signatures();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(TextAt(stored[0], sig::kLogin.offset, sig::kLogin.width), std::string(20, 'l'));
  EXPECT_EQ(TextAt(stored[0], sig::kUserName.offset, sig::kUserName.width), std::string(40, 'n'));
  EXPECT_EQ(TextAt(stored[0], sig::kWorkstation.offset, sig::kWorkstation.width),
            std::string(15, 'w'));
}

TEST_F(SignatureStore, MarkedNoteIsNotSignedAgain) {
  PutMarker(kPatient, note_);
  const fenwirt::StoreResult r = fenwirt::StoreSignature(Sample(note_, "1,1"), "03/06/2025");
  EXPECT_EQ(r.status, StoreStatus::kAlreadySigned);
  EXPECT_TRUE(Signatures().empty());
  EXPECT_EQ(Markers(kPatient, note_).size(), 1u);
}

TEST_F(SignatureStore, RefusedWriteLeavesNeitherSignatureNorMarker) {
  const struct {
    const char* what;
    Refuse refused;
    bool leftover;     /* a signature without marker is there before */
    bool takeBackFails;
    short file;        /* the file of the refused write */
  } cases[] = {
      {"the signature refused", Refuse::kSignature, false, false, sig::kFile},
      {"the marker refused", Refuse::kMarker, false, false, note_record::kFile},
      {"the marker refused, a signature left without marker", Refuse::kMarker, true, false,
       note_record::kFile},
      {"the marker refused, the signature cannot be taken back", Refuse::kMarker, false, true,
       note_record::kFile},
  };
  long note = note_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++note;
    if (c.leftover)
      Put(sig::kFile, SignatureRecord(kPatient, note, "ghost", "", "WS9", note, 0, 300, 100, 1, 1,
                                      "7,7"));
    fenwirt::StoreResult r;
    {
      g_refuse = c.refused;
      Replaced add(PE_KDB_AddRec, reinterpret_cast<void*>(AddRefusing), &g_realAdd);
      std::optional<Replaced> del;
      if (c.takeBackFails)
        del.emplace(PE_KDB_DeleteCurRec, reinterpret_cast<void*>(DeleteRefused), &g_realDelete);
      r = fenwirt::StoreSignature(Sample(note, "10,10 20,20"), "03/06/2025");
    }
    EXPECT_EQ(r.status, StoreStatus::kFailed);
    EXPECT_EQ(r.error, KDB_ERR_ARGUMENT) << "the library's own refusal is reported";
    EXPECT_EQ(r.file, c.file);
    EXPECT_EQ(r.orphanLeft, c.takeBackFails);
    EXPECT_TRUE(Markers(kPatient, note).empty());
    fenwirt::SignatureData back;
    const ReadStatus read = fenwirt::ReadSignature(kPatient, note, &back).status;
    if (!c.takeBackFails) {
      EXPECT_EQ(read, ReadStatus::kNone);
      continue;
    }
    // What is left is a signature without marker: the note is not signed, and signing it again
    // replaces that signature and adds the one marker.
    EXPECT_EQ(read, ReadStatus::kFound);
    ASSERT_EQ(fenwirt::StoreSignature(Sample(note, "30,30 40,35"), "03/06/2025").status,
              StoreStatus::kStored);
    EXPECT_EQ(Markers(kPatient, note).size(), 1u);
    ASSERT_EQ(fenwirt::ReadSignature(kPatient, note, &back).status, ReadStatus::kFound);
    EXPECT_EQ(fenwirt::EncodeStrokes(back.ink), "30,30 40,35");
  }
  EXPECT_EQ(Signatures().size(), 1u) << "only the signature signed again is left";
}

TEST_F(SignatureStore, DamagedStrokesAreReportedWithTheSigner) {
  const struct {
    const char* what;
    int strokes, points;
    const char* text;
  } cases[] = {
      {"stroke count disagrees", 2, 2, "1,1 2,2"},
      {"point count disagrees", 1, 3, "1,1 2,2"},
      {"point outside the box", 1, 1, "300,5"},
      {"not a point", 1, 1, "1;1"},
  };
  long note = note_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++note;
    Put(sig::kFile, SignatureRecord(kPatient, note, "druiz", "Dana Ruiz", "WS1", note, 10, 300,
                                    100, c.strokes, c.points, c.text));
    fenwirt::SignatureData back;
    EXPECT_EQ(fenwirt::ReadSignature(kPatient, note, &back).status, ReadStatus::kDamaged);
    EXPECT_EQ(back.login, "druiz");
    EXPECT_EQ(back.workstation, "WS1");
    EXPECT_TRUE(back.ink.Empty());
  }
}

}  // namespace
