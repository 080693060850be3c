/*
** kdb_faults.h - failure injection inside PLRDB32.dll, for the library's tests. Only a library
** built with the test option (TORVANE_CHECKS) has it: the two functions below are then exported
** by name (cdecl), and a build without the option has neither them nor any of the hooks, so no
** file, setting or environment of a practice can switch them on.
**
** KDBT_ArmFault(kind, mode, n) makes the n-th event of `kind` on the calling thread fail (the
** events of the library's own timer thread are not counted), once; KDBT_DisarmFault() ends it
** and returns how many such events came since it was armed: at least n when the fault was hit.
** So a test can look between two calls without its own calls being counted: disarm, look, arm
** again for the n - counted-th event.
**   KDBT_ALLOCATION: an allocation, SQLite's (its malloc methods) and the library's own C++
**     ones (operator new); `mode` unused.
**   KDBT_STORAGE: on the database file a write, sync or truncate of any of its files (a VFS over
**     SQLite's default one): mode KDBT_ERROR fails it with an I/O error, KDBT_FULL_OR_LOST with
**     a full disk. On the server a statement the library sends (its COMMIT included): mode
**     KDBT_ERROR fails it as a server error, KDBT_FULL_OR_LOST as a lost connection.
*/
#pragma once

enum { KDBT_ALLOCATION = 1, KDBT_STORAGE = 2 };
enum { KDBT_ERROR = 0, KDBT_FULL_OR_LOST = 1 };

typedef void(__cdecl* KDBT_ARM_FAULT)(int kind, int mode, long n);
typedef long(__cdecl* KDBT_DISARM_FAULT)(void);
