/*
** names_exports.cpp - the exported name functions of plr32.dll (PLR_PackName, PLR_UnpackName,
** PLR_GetString) and the phone formatting (ordinal 74). Rules in names.h.
*/
#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "names.h"
#include "plr.h"
#include "shared/guarded_call.h"

namespace {

/* Copies `text` into `out`, cut to `size` - 1 characters. */
void CopyCut(const std::string& text, char* out, size_t size) {
  if (!out || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

extern "C" {

char* WINAPI PLR_PackName(char* out, const char* last, const char* first, const char* middle,
                          short size) {
  if (!out || size <= 0) return out;
  *out = 0;
  return guarded::Call<char*>(out, [&] {
    CopyCut(plr::PackName(last, first, middle), out, (size_t)size);
    return out;
  });
}

void WINAPI PLR_UnpackName(const char* name, char* last, char* first, char* middle) {
  for (char* p : {last, first, middle})
    if (p) *p = 0;
  guarded::Call<int>(0, [&] {
    const plr::NameParts parts = plr::UnpackName(name);
    CopyCut(parts.last, last, 21);
    CopyCut(parts.first, first, 16);
    CopyCut(parts.middle, middle, 2);
    return 0;
  });
}

const char* WINAPI PLR_GetString(short number) {
  switch (number) {
    case 0: return "Identity No.";
    case 10: return "&Identity No.";
    default: return "";
  }
}

char* WINAPI PlrFormatPhone(char* out, const char* digits) {
  if (!out) return out;
  *out = 0;
  return guarded::Call<char*>(out, [&] {
    CopyCut(plr::FormatPhone(digits), out, 20);
    return out;
  });
}

}  // extern "C"
