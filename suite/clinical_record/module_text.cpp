/* module_text.cpp - see module_text.h. */
#include "module_text.h"

#include <cstdarg>
#include <cstdio>

namespace {
HINSTANCE g_instance = nullptr;
}

HINSTANCE ModuleInstance() { return g_instance ? g_instance : GetModuleHandleA(nullptr); }

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

std::string Text(UINT id) {
  char buffer[1024];
  const int n = LoadStringA(ModuleInstance(), id, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, n) : std::string();
}

std::string TextF(UINT id, ...) {
  const std::string format = Text(id);
  char buffer[2048];
  va_list args;
  va_start(args, id);
  const int n = std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
  va_end(args);
  if (n < 0) return std::string();
  return std::string(buffer, n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1);
}
