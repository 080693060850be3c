/*
** binding.h - binds the host to PLRDB32.dll and plr32.dll through one table of entry points.
**
** The forwarding functions of kdb.h and plr.h look their entry up here. Each library is loaded
** on first use (PlatformBind loads both at start-up) from the folder of the module holding the
** binding; a library or entry point that is missing is reported once in the process (plr32.dll
** binds the record database with this same code, and the two never report one thing twice),
** naming the file and the entry, and every call of it returns the failure value of entries.h.
** A test may replace one entry to produce a fault on demand.
*/
#ifndef TORVANE_PLATFORM_BINDING_H
#define TORVANE_PLATFORM_BINDING_H

#include "kdb.h"
#include "plr.h"
#include "entries.h"

enum PlatformEntry {
#define PLATFORM_ENUM(lib, name, ord, ret, params, args, fail) PE_##name,
  PLATFORM_KDB_ENTRIES(PLATFORM_ENUM) PLATFORM_PLR_ENTRIES(PLATFORM_ENUM)
#undef PLATFORM_ENUM
  PE_COUNT
};

/* Loads both libraries and resolves every entry; reports what is missing. Returns 1 when all
** entries are bound, 0 otherwise. */
int PlatformBind();
/* Whether the entry resolved (binding its library first if needed). */
bool PlatformHasEntry(PlatformEntry entry);
/* Replaces the address of one entry (binding its library first); returns the address it had.
** Pass the returned address back to restore it. */
void* PlatformReplaceEntry(PlatformEntry entry, void* address);
/* Where reports of missing libraries and entries go: by default a message box and the debugger
** output. Returns the previous sink. */
typedef void (*PlatformReporter)(const char* text);
PlatformReporter PlatformSetReporter(PlatformReporter reporter);
/* The file name of the library an entry lives in ("PLRDB32.dll" or "plr32.dll"). */
const char* PlatformLibraryOf(PlatformEntry entry);

#endif
