/*
** entry_point.cpp - TabletSignatureDialog, the export of Fenwirt.dll (see platform/signature.h).
** No C++ exception leaves it: a failure inside answers 0.
*/
#include "signature.h"

#include <cstring>

#include "signature_dialog.h"

namespace {
HINSTANCE g_module = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = module;
    DisableThreadLibraryCalls(module);
  }
  return TRUE;
}

extern "C" long WINAPI TabletSignatureDialog(HWND owner, long isSigned, long patient,
                                             const char* patientName, long noteDate) {
  try {
    fenwirt::SignatureRequest request;
    request.owner = IsWindow(owner) ? owner : nullptr;
    request.view = isSigned == 1;
    request.patient = patient;
    if (patientName) request.patientName.assign(patientName, strnlen(patientName, 40));
    request.noteDate = noteDate;
    return fenwirt::RunSignatureDialog(g_module, request);
  } catch (...) {
    return 0;
  }
}
