/*
** signature_probe.h - a stand-in for the signature component that the note tests load in its
** place (built as Fenwirt.dll in a folder of its own): its TabletSignatureDialog records what it
** was given and, when told to, stores the signature marker (the type-53 note of the patient and
** date) as the component does, then returns the result it was told to.
*/
#pragma once
#include <windows.h>

struct ProbeCall {
  HWND owner;
  int isSigned;
  long patient;
  char name[64];
  long date;
  char noteText[64]; /* the start of the owner's note text (control 930) during the call */
};

/* ProbeConfigure(result, writeMarker): what the next calls do. ProbeCalls(): calls so far.
** ProbeLastCall(out): the last call's arguments. */
typedef void(WINAPI* ProbeConfigureFn)(int result, int writeMarker);
typedef int(WINAPI* ProbeCallsFn)(void);
typedef void(WINAPI* ProbeLastCallFn)(ProbeCall* out);
