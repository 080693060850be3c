/*
** fault_hooks.h - the failure-injection hooks of the test builds (kdb_faults.h) as the library's
** own code reaches them. Only with KDB_CHECKS; fault_hooks.cpp also replaces operator new and
** SQLite's malloc methods, which need no call site.
*/
#pragma once

#if defined(KDB_CHECKS)

namespace kdb {

/* Puts the storage-fault VFS over SQLite's default VFS, as the new default (once; before the
** first database is opened). */
void InstallFaultVfs();

/* What becomes of the statement the server connection is about to send. */
enum class StatementFault { None, ServerError, Lost };
StatementFault NextStatementFault();

}  // namespace kdb

#endif
