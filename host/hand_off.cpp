/* hand_off.cpp - see hand_off.h. */
#include "hand_off.h"

#include "hand_off_record.h"
#include "host_names.h"
#include "plr.h"

#include <cstdio>

HANDLE CreateHandOffMapping() {
  return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                            hand_off_record::kSize, kHandOffMappingName);
}

namespace {

/* Writes the block and posts the message to `target`. */
int PassToRunningCopy(HWND target, long patient, long date, long flag) {
  HANDLE mapping = CreateHandOffMapping();
  if (!mapping) return 0;
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, hand_off_record::kSize);
  if (!view) {
    CloseHandle(mapping);
    return 0;
  }
  hand_off_record::Put(static_cast<unsigned char*>(view), patient, date);
  UnmapViewOfFile(view);
  PostMessageA(target, kHandOffMessage, flag ? 1 : 0, 0);
  CloseHandle(mapping);
  return 1;
}

/* The running copy has gone meanwhile: start a new one for the patient. */
int StartNewCopy(HWND owner, long patient, long date) {
  char command[64];
  std::snprintf(command, sizeof command, kRestartCommandFormat,
                static_cast<unsigned long>(patient), static_cast<unsigned long>(date));
  UINT started = PlrStartProgram(command, SW_SHOWNORMAL);
  if (started >= 32) return 1;
  PlrMessage(owner, PLR_MSG_WARNING, kMessageCannotStartHost, static_cast<long>(started), 0, 0);
  return 0;
}

}  // namespace

int HandOffPatient(HWND owner, long patient, long date, long flag) {
  HWND target = FindWindowA(kHostClassName, nullptr);
  if (target) return PassToRunningCopy(target, patient, date, flag);
  return StartNewCopy(owner, patient, date);
}

bool ReadHandOff(HANDLE mapping, long* patient, long* date) {
  if (!mapping) return false;
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, hand_off_record::kSize);
  if (!view) return false;
  hand_off_record::Get(static_cast<const unsigned char*>(view), patient, date);
  UnmapViewOfFile(view);
  return true;
}
