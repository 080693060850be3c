/*
** error_state.h - the database error state that every access operation leaves behind: last
** result, last error and last file number, process-wide, all 0 at start.
**
** Besides the library's error numbers two of the host's own appear in it: 12 = no session,
** 26 = the file is not open in this host. The three rules every operation follows:
**   1. no current session: result and error 12, file 0; the operation calls nothing;
**   2. the file's slot holds no handle: result and error 26, file = the number passed;
**   3. after a library call: the three numbers asked of the current session in that order.
*/
#ifndef TORVANE_DB_ERROR_STATE_H
#define TORVANE_DB_ERROR_STATE_H

enum { DB_NO_SESSION = 12, DB_NOT_OPEN = 26 };

/* The three numbers as the last operation left them. */
short DbLastResult();
short DbLastError();
short DbLastFile();

/* Sets all three numbers. */
void DbSetErrorState(short result, short error, short file);

/* Rule 1: records "no session" and returns 12. */
short DbFailNoSession();
/* Rule 2: records "file not open" for `file` and returns 26. */
short DbFailNotOpen(short file);
/* Rule 3: takes result, error and file from the current session's last library call and returns
** the result. */
short DbTakeLibraryState();
/* The second half of rule 3: error and file from the library, the result left as it is. */
void DbTakeLibraryErrorAndFile();

#endif
