/*
** pointer_property.cpp - object addresses in window properties.
*/
#include "pointer_property.h"

HGLOBAL NewPointerBlock(void* address) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
  if (!block) return nullptr;
  void** p = static_cast<void**>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  *p = address;
  GlobalUnlock(block);
  return block;
}

void* PointerProperty(HWND window, const char* name) {
  HGLOBAL block = static_cast<HGLOBAL>(GetPropA(window, name));
  if (!block) return nullptr;
  void** p = static_cast<void**>(GlobalLock(block));
  if (!p) return nullptr;
  void* address = *p;
  GlobalUnlock(block);
  return address;
}
