/*
** fault_exit.cpp - compiled into every test program: a fault that nothing handles (an access
** violation, a stack overflow in a window procedure) ends the program at once with exit code 3.
** Without it wine may end such a program with code 0, which ctest would count as a pass.
*/
#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI ExitOnFault(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "fault 0x%08lx in the test program\n",
               info ? info->ExceptionRecord->ExceptionCode : 0UL);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

const LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = SetUnhandledExceptionFilter(ExitOnFault);

}  // namespace
