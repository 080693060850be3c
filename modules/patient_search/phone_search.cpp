/* phone_search.cpp - the phone mode of the patient search (phone_search.h). */
#include "phone_search.h"

#include <cstring>

#include "kdb.h"
#include "records/address_record.h"
#include "records/patient_record.h"

namespace pat = patient_record;
namespace adr = address_record;

namespace {

constexpr short kPatientsByAddress = 26;
constexpr short kAddressesByPhone = 51;
constexpr short kAddressesById = 50;

/* The session a PhoneSessionScope keeps, and how deep the scopes are. */
KDB_SESSION g_sharedSession = 0;
int g_scopes = 0;

/* A session of its own (or the shared one) with the patient and address files, and a place in
** the phone order: an address and the set of its patients. */
class PhoneWalk {
 public:
  PhoneWalk() {
    session_ = g_sharedSession ? g_sharedSession : KDB_StartSession(1);
    ownSession_ = !g_sharedSession;
    if (!session_) return;
    patients_ = KDB_OpenFile(session_, kPatientsByAddress);
    if (patients_) addresses_ = KDB_OpenFile(session_, kAddressesByPhone);
  }
  ~PhoneWalk() {
    EndSet();
    if (addresses_) KDB_CloseFile(addresses_);
    if (patients_) KDB_CloseFile(patients_);
    if (session_ && ownSession_) KDB_EndSession(session_);
  }
  PhoneWalk(const PhoneWalk&) = delete;
  PhoneWalk& operator=(const PhoneWalk&) = delete;

  bool Ready() const { return addresses_ != 0; }
  /* The error of the session's last call (12 without a session). */
  short Error() const {
    if (!session_) return KDB_ERR_NO_SESSION;
    const short e = KDB_GetLastErrorNum(session_);
    return e ? e : static_cast<short>(KDB_ERR_IO);
  }
  /* The last call failed only because there was nothing (more) to read. */
  bool NothingThere() const {
    return session_ && KDB_GetLastErrorNum(session_) == KDB_ERR_NOT_FOUND;
  }
  const char* Phone() const { return reinterpret_cast<const char*>(address_ + adr::kPhone.offset); }

  /* Places the walk on the first address at or above the key (`atOrAbove`) or the last at or
  ** below it. With `enter` the next Step enters that address (at its first patient forwards,
  ** its last backwards); otherwise it moves on to the neighbouring address first. */
  bool FindAddress(const unsigned char* key, bool atOrAbove, bool enter) {
    EndSet();
    std::memset(address_, 0, sizeof address_);
    enter_ = enter;
    return atOrAbove ? KDB_GreaterThanOrEqualRec(addresses_, kAddressesByPhone, key, address_)
                     : KDB_LessThanOrEqualRec(addresses_, kAddressesByPhone, key, address_);
  }
  /* Places the walk on address `id` and its patient `patient`: Step goes on from that patient. */
  bool FindPatient(long id, uint8_t* record) {
    EndSet();
    enter_ = false;
    if (!KDB_FindRec(patients_, 19, &id, record)) return false;
    int32_t addressId = GetI32(record, pat::kAddressId);
    if (!KDB_FindRec(addresses_, kAddressesById, &addressId, address_)) return false;
    set_ = KDB_StartSet(patients_, kPatientsByAddress, 0, &addressId, record, 4);
    while (set_ && GetI32(record, pat::kId) != id)
      if (!KDB_NextRecInSet(set_, record)) return false;
    return set_ != 0;
  }
  /* The next patient in phone order, forwards or backwards, into `record`. Returns false at the
  ** end of the index (NothingThere) or on an error. */
  bool Step(bool forward, uint8_t* record) {
    for (;;) {
      if (set_) {
        if (forward ? KDB_NextRecInSet(set_, record) : KDB_PrevRecInSet(set_, record)) return true;
        if (!NothingThere()) return false;
        EndSet();
      }
      if (!enter_ && !(forward ? KDB_NextRec(addresses_, kAddressesByPhone, address_)
                               : KDB_PrevRec(addresses_, kAddressesByPhone, address_)))
        return false;
      enter_ = false;
      int32_t id = GetI32(address_, adr::kId);
      set_ = KDB_StartSet(patients_, kPatientsByAddress, forward ? 0 : 1, &id, record, 4);
      if (set_) return true;
      if (!NothingThere()) return false;
    }
  }
  /* Step until the filter shows the patient. */
  bool StepShown(bool forward, uint8_t* record, const SearchOptions& options) {
    while (Step(forward, record))
      if (PatientPassesFilter(record, options)) return true;
    return false;
  }

 private:
  void EndSet() {
    if (set_) KDB_EndSet(set_);
    set_ = 0;
  }

  KDB_SESSION session_ = 0;
  bool ownSession_ = true;
  KDB_HANDLE patients_ = 0, addresses_ = 0;
  KDB_SET set_ = 0;
  uint8_t address_[adr::kSize] = {};
  bool enter_ = false; /* the next step enters address_ instead of moving to its neighbour */
};

SearchLine PhoneLine(const uint8_t* record, const LineStyle& style, const PhoneWalk& walk) {
  std::string phone(walk.Phone(), strnlen(walk.Phone(), adr::kPhone.width));
  return {BuildResultLine(record, style, phone.c_str()),
          static_cast<long>(GetI32(record, pat::kId))};
}

/* One phone search. Returns 0, or the error number that ended it. */
short PhoneSearchOnce(const std::string& digits, const SearchOptions& options,
                      SearchWindow* window) {
  PhoneWalk walk;
  if (!walk.Ready()) return walk.Error();
  const LineStyle style = LineStyleOf(options);
  unsigned char key[16] = {};
  std::memcpy(key, digits.data(), std::min<size_t>(digits.size(), sizeof key));
  uint8_t record[pat::kSize] = {};
  // The context line: the last patient shown before the first address at or above the digits,
  // or before the end of the index when every phone is below them.
  const bool match = walk.FindAddress(key, true, false);
  if (!match) {
    if (!walk.NothingThere()) return walk.Error();
    if (!walk.FindAddress(key, false, true)) return walk.NothingThere() ? 0 : walk.Error();
  }
  const bool context = walk.StepShown(false, record, options);
  if (context)
    window->lines.push_back(PhoneLine(record, style, walk));
  else if (!walk.NothingThere())
    return walk.Error();
  // From the first address at or above the digits on.
  if (match) {
    if (!walk.FindAddress(key, true, true)) return walk.Error();
    while (window->lines.size() < static_cast<size_t>(kWindowLines)) {
      if (!walk.StepShown(true, record, options)) {
        if (!walk.NothingThere()) return walk.Error();
        break;
      }
      window->lines.push_back(PhoneLine(record, style, walk));
    }
  }
  FinishSearch(window, context);
  return 0;
}

/* One phone scroll. Returns 0, or the error number that ended it; *moved and *ended say how
** far the window went. */
short PhoneScrollOnce(const SearchOptions& options, bool down, int count, SearchWindow* window,
                      int* moved, bool* ended) {
  PhoneWalk walk;
  if (!walk.Ready()) return walk.Error();
  const LineStyle style = LineStyleOf(options);
  uint8_t record[pat::kSize] = {};
  const long from = down ? window->lines.back().data : window->lines.front().data;
  if (!walk.FindPatient(from, record))
    return walk.NothingThere() ? static_cast<short>(KDB_ERR_NOT_FOUND) : walk.Error();
  while (*moved < count) {
    if (!walk.StepShown(down, record, options)) {
      if (!walk.NothingThere()) return walk.Error();
      *ended = true;
      break;
    }
    ShiftWindow(window, down, PhoneLine(record, style, walk));
    ++*moved;
  }
  return 0;
}

}  // namespace

PhoneSessionScope::PhoneSessionScope() {
  if (g_scopes++ == 0) g_sharedSession = KDB_StartSession(1);
}

PhoneSessionScope::~PhoneSessionScope() {
  if (--g_scopes == 0 && g_sharedSession) {
    KDB_EndSession(g_sharedSession);
    g_sharedSession = 0;
  }
}

int PhoneSearch(HWND owner, const std::string& digits, const SearchOptions& options,
                SearchWindow* window) {
  for (int attempt = 0;; ++attempt) {
    *window = SearchWindow{};
    const short e = PhoneSearchOnce(digits, options, window);
    if (e == KDB_ERR_RESTART_SET && attempt < kRestartLimit) continue;
    if (e) {
      FinishSearch(window, false);
      return SearchFailed(owner, e);
    }
    return static_cast<int>(window->lines.size());
  }
}

int PhoneScroll(HWND owner, const SearchOptions& options, bool down, int count,
                SearchWindow* window) {
  int moved = 0;
  bool ended = false;
  short e = 0;
  for (int attempt = 0; attempt <= kRestartLimit; ++attempt) {
    e = PhoneScrollOnce(options, down, count, window, &moved, &ended);
    if (e != KDB_ERR_RESTART_SET) break;  // 160: go on from the window's new end
  }
  if (e == KDB_ERR_NOT_FOUND) return moved;  // the line's patient is gone: the window stays
  if (e) return SearchFailed(owner, e);
  window->scrollPos = ended ? (down ? kScrollBottom : kScrollTop) : kScrollMiddle;
  return moved;
}
