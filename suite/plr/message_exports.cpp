/*
** message_exports.cpp - the exported message boxes of plr32.dll: numbered messages (ordinal
** 20), the database error (ordinal 4), the record-locked prompt (ordinal 3) and the
** database-not-found report (PLR_DBFindErr). Texts, markers and captions: message_text.h.
*/
#include <windows.h>

#include "library_module.h"
#include "message_text.h"
#include "plr.h"
#include "settings.h"

namespace {

/* Shows message `number` of the string table with its numbers; the button pressed, 0 when no
** box could be shown. */
int ShowMessage(HWND owner, int kind, int number, const long* numbers, int count, UINT style) {
  try {
    const std::string text = plr::ExpandMessage(plr::LoadMessageText(plr::ThisLibrary(), number),
                                                numbers, count, plr::DataDirectory());
    const std::string caption = plr::MessageCaption(kind, number);
    if ((style & MB_ICONMASK) == 0) style |= plr::MessageIcon(kind);
    return MessageBoxA(IsWindow(owner) ? owner : nullptr, text.c_str(), caption.c_str(), style);
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

int WINAPI PlrMessage(HWND owner, short kind, short number, long n1, long n2, UINT style) {
  const long numbers[2] = {n1, n2};
  return ShowMessage(owner, kind, number, numbers, 2, style);
}

int WINAPI PlrDbError(HWND owner, short file, short error, short lastFile) {
  const long numbers[3] = {file, error, lastFile};
  ShowMessage(owner, PLR_MSG_ERROR, file == 0 ? plr::kMsgDatabaseUnusable : plr::kMsgDatabaseError,
              numbers, 3, MB_OK);
  return IDOK;
}

int WINAPI PlrRecordLocked(HWND owner, short file) {
  const long numbers[1] = {file};
  const int answer = ShowMessage(owner, PLR_MSG_WARNING, plr::kMsgRecordLocked, numbers, 1,
                                 MB_RETRYCANCEL);
  return answer == IDRETRY ? IDRETRY : IDCANCEL;
}

void WINAPI PLR_DBFindErr(HWND owner) {
  ShowMessage(owner, PLR_MSG_ERROR, plr::kMsgDatabaseNotFound, nullptr, 0, MB_OK);
}

}  // extern "C"
