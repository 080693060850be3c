/*
** engine_keys.cpp - what a caller may ask of an index before it searches (engine.h): the length
** of its key, so that a caller holding a shorter key can give the library a key buffer that is
** long enough.
*/
#include "engine_state.h"

namespace kdb {

short IndexKeyLength(KDB_HANDLE h, short index) {
  FileState* f = FindFile(h, index);
  if (!f) return 0;
  Session& s = *f->session;
  const IndexDef* x = Dictionary::IndexOf(*f->def, index);
  if (!x) return s.Record(KDB_ERR_NO_FILE, index), 0;
  s.Record(0, index);
  return short(KeyLength(*x));
}

}  // namespace kdb
