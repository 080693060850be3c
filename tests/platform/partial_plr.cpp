// A stand-in utility library with only two of its entry points, one by name and one by
// ordinal: the binding's test copies it beside an isolated test program as plr32.dll to see how
// missing entries are reported and what their callers get.
#include <windows.h>

extern "C" long WINAPI PartialDateIn(short year, short month, short day) {
  return year * 10000L + month * 100L + day;
}

extern "C" long WINAPI PartialGetIntSetting(const char*, const char*, long def) { return def + 1; }
