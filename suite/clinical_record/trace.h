/*
** trace.h - the module's diagnostics trace: one line per entry-point call, appended to the file
** that the environment variable ORVALLE_TRACE names. Off (nothing written) when the variable is
** not set, which is the normal case; support and the host's tests set it to see what the host
** passed.
**
** Lines:  ClMain host=HHHHHHHH patient=N date=N services=HHHHHHHH
**         ClMain returns
**         ClUpdate host=HHHHHHHH flag=N patient=N date=N result=N
**         ClDestroy host=HHHHHHHH result=N
*/
#pragma once

/* Appends one line (printf format, no newline needed) when the trace is on. */
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
