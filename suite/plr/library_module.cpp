/*
** library_module.cpp - finds the module this code is linked into from one of its addresses.
*/
#include "library_module.h"

namespace plr {

HMODULE ThisLibrary() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     (LPCSTR)&ThisLibrary, &self);
  return self;
}

}  // namespace plr
