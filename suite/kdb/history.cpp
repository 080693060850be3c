/*
** history.cpp - KDBA_ListHistory (kdb_admin.h): the kept versions of records, each with the
** image after its change, from the store of the folder's engine (OpenFolderStore). Putting a
** version back is a write of the engine (RestoreVersion).
*/
#include <cstring>
#include <memory>
#include <string>

#include "engine.h"
#include "kdb.h"
#include "kdb_admin.h"
#include "storage.h"
#include "storage_engine.h"

using namespace kdb;

namespace {

void Copy(char* out, size_t size, const std::string& text) {
  size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

/* Walks the rows of the store in file, record, version order one row behind, so that each
** version's after image is known when it is given: the next row's before image when the next
** row is of the same record, else the record as it stands. */
struct Listing {
  Store* store = nullptr;
  const Dictionary* dict = nullptr;
  KDBA_VERSION_SINK sink = nullptr;
  void* context = nullptr;
  bool held = false, stopped = false;
  int error = 0;
  Version pending;
  Bytes current;

  bool Give(const Version& v, const Bytes* after) {
    KDBA_VERSION out{};
    out.version = long(v.version);
    out.file = short(v.file);
    out.operation = short(v.change);
    out.recno = long(v.recno);
    out.time = v.time;
    Copy(out.workstation, sizeof out.workstation, v.workstation);
    Copy(out.windowsUser, sizeof out.windowsUser, v.windowsUser);
    Copy(out.login, sizeof out.login, v.login);
    Copy(out.userName, sizeof out.userName, v.userName);
    Copy(out.program, sizeof out.program, v.program);
    out.before = v.before.empty() ? nullptr : v.before.data();
    out.beforeLength = long(v.before.size());
    out.after = after && !after->empty() ? after->data() : nullptr;
    out.afterLength = after ? long(after->size()) : 0;
    return sink(context, &out) != FALSE;
  }

  /* The pending version, its record standing as `current` now. */
  bool GiveWithCurrent() {
    const FileDef* def = dict->FileForNumber(pending.file);
    int e = def && def->number == pending.file ? store->Read(*def, pending.recno, &current)
                                               : KDB_ERR_NOT_FOUND;
    if (e == KDB_ERR_NOT_FOUND) current.clear();
    else if (e) return error = e, false;
    return Give(pending, &current);
  }

  static bool Take(void* self, const Version& v) {
    Listing& l = *static_cast<Listing*>(self);
    if (l.held) {
      bool same = v.file == l.pending.file && v.recno == l.pending.recno;
      if (!(same ? l.Give(l.pending, &v.before) : l.GiveWithCurrent())) return l.stopped = true, false;
    }
    l.pending = v;
    l.held = true;
    return true;
  }
};

}  // namespace

extern "C" {

short WINAPI KDBA_ListHistory(const char* dir, short file, long recno, KDBA_VERSION_SINK sink,
                              void* context) {
  try {
    if (!dir || !*dir || !sink) return KDB_ERR_ARGUMENT;
    std::vector<FileDef> files;
    std::unique_ptr<Store> store;
    if (int e = OpenFolderStore(dir, &files, &store)) return short(e);
    const Dictionary dict(std::move(files));
    if (file != 0 && (!dict.FileForNumber(file) || dict.FileForNumber(file)->number != file))
      return KDB_ERR_NO_FILE;
    Listing listing;
    listing.store = store.get();
    listing.dict = &dict;
    listing.sink = sink;
    listing.context = context;
    /* One snapshot: every after image is the one that followed its version. */
    if (int e = store->BeginRead()) return short(e);
    int e = store->ListVersions(file, recno < 0 ? -1 : recno, &Listing::Take, &listing);
    if (!e && listing.held && !listing.stopped && !listing.GiveWithCurrent()) e = listing.error;
    if (!e) e = listing.error;
    store->EndRead();
    return short(e);
  } catch (...) {
    return KDB_ERR_MEMORY;
  }
}

}  // extern "C"
