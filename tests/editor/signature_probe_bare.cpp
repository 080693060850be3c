/*
** signature_probe_bare.cpp - a Fenwirt.dll without the entry point TabletSignatureDialog, for the
** note tests of a component that lacks it.
*/
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI ProbeCalls(void) { return 0; }
