/*
** history_verify.cpp - KDBA_VerifyHistory (kdb_admin.h): the history's chain re-computed in
** version order, and its head compared with the mirror. The first version that does not fit
** is named: a rewritten version no longer hashes to its stored hash, a removed one leaves a gap
** in the numbers (the chain's versions are numbered one after another), a rewritten one whose
** hash was made again breaks the next version's, and versions cut off the end leave the
** mirrored head without its version.
**
** KDBA_ListAccess verifies the access log's chain the same way and gives its entries. Both
** read the store of the folder's engine (OpenFolderStore).
*/
#include <cstring>
#include <memory>
#include <string>

#include "history_chain.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "storage.h"
#include "storage_engine.h"

using namespace kdb;

namespace {

struct Walk {
  KDBA_CHAIN_REPORT* out = nullptr;
  Bytes previous; /* the hash of the version before (empty: the chain has not begun) */
  int64_t last = 0;
  bool failed = false; /* the system could not hash */
  int64_t mirrored = 0; /* the mirrored head's version, and its hash here */
  Bytes mirroredHash;
  VersionSink also = nullptr; /* each row, as well */
  void* context = nullptr;

  bool Fault(short fault, const Version& v) {
    out->fault = fault;
    out->firstBad = long(v.version);
    return false;
  }

  static bool Take(void* self, const Version& v) {
    Walk& w = *static_cast<Walk*>(self);
    KDBA_CHAIN_REPORT& r = *w.out;
    ++r.versions;
    r.lastVersion = long(v.version);
    if (w.also && !w.also(w.context, v)) w.also = nullptr;
    const bool begun = r.chainStart != 0;
    if (v.chain.empty()) {
      if (begun) return w.Fault(KDBA_CHAIN_UNHASHED, v);
      ++r.unhashed;
      w.last = v.version;
      return true;
    }
    if (begun && v.version != w.last + 1) {
      r.expected = long(w.last + 1);
      return w.Fault(KDBA_CHAIN_MISSING, v);
    }
    Bytes hash;
    if (!ChainHash(v, w.previous, &hash)) return w.failed = true, false;
    if (hash != v.chain) return w.Fault(KDBA_CHAIN_CHANGED, v);
    if (!begun) r.chainStart = long(v.version);
    if (v.version == w.mirrored) w.mirroredHash = v.chain;
    w.previous = v.chain;
    w.last = v.version;
    return true;
  }
};

void CopyHash(char (&out)[68], const Bytes& hash) {
  const std::string t = ChainText(hash);
  std::strncpy(out, t.c_str(), sizeof out - 1);
  out[sizeof out - 1] = 0;
}

int Verify(Store& store, Chain chain, KDBA_CHAIN_REPORT* r, VersionSink also = nullptr,
           void* context = nullptr) {
  /* The file's mirror before the snapshot of the rows: every head it holds was committed
  ** before, so the snapshot holds its version. The server's mirror is read in the snapshot. */
  ChainHead head;
  HeadState state = HeadState::kNone;
  if (int e = store.MirroredHead(chain, &head, &state)) return e;
  if (int e = store.BeginRead()) return e;
  int e = head.exact ? store.MirroredHead(chain, &head, &state) : 0;
  Walk w;
  w.out = r;
  w.also = also;
  w.context = context;
  if (state == HeadState::kFound) w.mirrored = head.version;
  if (!e) e = store.ListChain(chain, &Walk::Take, &w);
  store.EndRead();
  if (e) return e;
  if (w.failed) return KDB_ERR_IO;
  CopyHash(r->headHash, w.previous);
  if (state == HeadState::kFound) {
    r->mirrored = long(head.version);
    CopyHash(r->mirroredHash, head.hash);
  }
  if (r->fault) return 0;
  if (state == HeadState::kGarbled) {
    r->fault = KDBA_CHAIN_MIRROR_GARBLED;
  } else if (state == HeadState::kNone) {
    if (r->chainStart) r->fault = KDBA_CHAIN_NO_MIRROR;
  } else if (head.version > w.last) {
    r->fault = KDBA_CHAIN_CUT;
  } else if (head.hash != w.mirroredHash) {
    /* Its version there with another hash, or without one (kept before the chain). */
    r->fault = KDBA_CHAIN_HEAD_DIFFERS;
    r->firstBad = long(head.version);
  } else if (head.version < w.last && head.exact) {
    r->fault = KDBA_CHAIN_BEYOND_HEAD;
    r->firstBad = long(head.version + 1);
  }
  return 0;
}

}  // namespace

extern "C" {

short WINAPI KDBA_VerifyHistory(const char* dir, KDBA_CHAIN_REPORT* report) {
  try {
    if (!dir || !*dir || !report) return KDB_ERR_ARGUMENT;
    std::memset(report, 0, sizeof *report);
    std::vector<FileDef> files;
    std::unique_ptr<Store> store;
    if (int e = OpenFolderStore(dir, &files, &store)) return short(e);
    return short(Verify(*store, Chain::kHistory, report));
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

short WINAPI KDBA_ListAccess(const char* dir, long patient, KDBA_ACCESS_SINK sink, void* context,
                             KDBA_CHAIN_REPORT* report) {
  try {
    if (!dir || !*dir || !report) return KDB_ERR_ARGUMENT;
    std::memset(report, 0, sizeof *report);
    std::vector<FileDef> files;
    std::unique_ptr<Store> store;
    if (int e = OpenFolderStore(dir, &files, &store)) return short(e);
    struct Listing {
      long patient;
      KDBA_ACCESS_SINK sink;
      void* context;
      static bool Take(void* self, const Version& v) {
        const Listing& l = *static_cast<Listing*>(self);
        if (!l.sink || (l.patient && v.recno != l.patient)) return true;
        KDBA_ACCESS a{};
        a.entry = long(v.version);
        a.patient = long(v.recno);
        a.time = v.time;
        const std::string* texts[] = {&v.workstation, &v.windowsUser, &v.login, &v.userName, &v.program};
        char* outs[] = {a.workstation, a.windowsUser, a.login, a.userName, a.program};
        for (int i = 0; i < 5; ++i) {
          std::strncpy(outs[i], texts[i]->c_str(), 63);
          outs[i][63] = 0;
        }
        return l.sink(l.context, &a) != FALSE;
      }
    } listing{patient, sink, context};
    return short(Verify(*store, Chain::kAccess, report, &Listing::Take, &listing));
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

}  // extern "C"
