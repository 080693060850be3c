/*
** kdb.h - the record-database library PLRDB32.dll as the host and the suite use it.
**
** Every function is stdcall and exported undecorated by name. Inside the host they are thin
** forwarders through the entry-point table of binding.h, which binds PLRDB32.dll at start-up;
** the library itself defines them with exactly these prototypes.
**
** Sessions are 16-bit numbers, open files and sets 32-bit handles; 0 = none. Every call sets the
** calling session's last result, last error and last file numbers (KDB_GetLastResultNum,
** KDB_GetLastErrorNum, KDB_GetLastFileNum): result 0 is success, otherwise result and error are
** the error number below. Functions that "succeed with nonzero" return 0 on failure.
**
** Error numbers (the library's own table; the host relies on those marked *):
**     0  success
**     2* out of memory or disk full; also an add to a data file whose record numbers reached
**        2^31 (the file is full: nothing was written)
**     3   database busy: another writer held the database past the write time-out (3 s);
**         nothing was written, the call may be repeated
**     4   a key or record argument is missing (null pointer), a set prefix is negative or ends
**         inside an integer key segment, a lock command is unknown, or a variable-length
**         record's text has no zero byte within 1 MB
**     5   the data file or index number is not in the data dictionary (or not of this file)
**     7   KDB_InitDataBase: sessions on another data directory are still open
**     8   the database could not be opened, read or written (I/O error); on the server:
**         the server stayed away for the whole of the 30 s a session tries to connect again
**         after its connection was lost, or a write's COMMIT got no answer and the server could
**         not tell afterwards whether it was stored
**    12   no such session
**    14* open warning: the data file was opened, but its index needs checking; this version
**        of the library never reports it (`check` finds broken indexes instead)
**    15* open warning: the data file was opened, but the database file is marked read-only;
**        adds, rewrites and deletes then fail with 15
**    22   the handle is not an open file or set of this library (closed, ended, never given);
**         recorded in the session the handle was made for when that session still exists
**    24   no current record (none read yet, or it was deleted through this handle)
**    26   file not open (the host's own number for an empty slot)
**    42* record locked by another session or process (a read in a locking state, or any
**        rewrite or delete of a record another session holds); also the first use of a record
**        whose lock the session lost with its server connection to a session that took it
**        before the lock could be taken again
**    46* open refused: the data file is opened exclusively by another session, or exclusive
**        opening is refused because others have it open
**    48   duplicate key on a unique index (nothing was written)
**    80   create: a practice database exists in that directory already
**    90   the database is damaged or is not a practice database (also an index entry
**        without its record); KDB_InitDataBase returns it for foreign and damaged files
**    91   the database was made by a newer version of the library
**    94   the practice's server refused the login (no password stored for it, a wrong one, or
**         no such role); KDBA_ServerMessage gives the server's words
**    96   the connection setting of the data folder (PELLORA.INI) holds a keyword or value no
**         practice's connection may (a driver file, SAVEFILE, a password, ...: connection_check.h);
**         nothing was connected. KDBA_ServerMessage names the keyword
**    97   KDB_InitDataBase, KDB_StartSession: the library ran out of memory or failed inside
**   101* no such record, or end of set
**   160* the set must be started again (its current member was deleted or re-keyed)
**   900   the library or this entry point could not be bound (reported once by the host)
*/
#ifndef TORVANE_PLATFORM_KDB_H
#define TORVANE_PLATFORM_KDB_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef short KDB_SESSION; /* database session, 0 = none */
typedef long KDB_HANDLE;   /* open data file, 0 = none */
typedef long KDB_SET;      /* started set, 0 = none */

enum {
  KDB_OK = 0,
  KDB_ERR_MEMORY = 2,
  KDB_ERR_BUSY = 3,
  KDB_ERR_ARGUMENT = 4,
  KDB_ERR_NO_FILE = 5,
  KDB_ERR_IN_USE = 7,
  KDB_ERR_IO = 8,
  KDB_ERR_NO_SESSION = 12,
  KDB_ERR_CHECK_INDEX = 14,
  KDB_ERR_READ_ONLY = 15,
  KDB_ERR_BAD_HANDLE = 22,
  KDB_ERR_NO_CURRENT = 24,
  KDB_ERR_NOT_OPEN = 26,
  KDB_ERR_LOCKED = 42,
  KDB_ERR_EXCLUSIVE = 46,
  KDB_ERR_DUPLICATE = 48,
  KDB_ERR_EXISTS = 80,
  KDB_ERR_DAMAGED = 90,
  KDB_ERR_NEWER = 91,
  KDB_ERR_NETWORK_FOLDER = 93, /* a database file on a network folder: use the server engine */
  KDB_ERR_LOGIN = 94,          /* the server refused the login: no password, a wrong one, no such role */
  KDB_ERR_SETTING = 96,        /* the data folder's connection setting holds what no connection may */
  KDB_ERR_INTERNAL = 97,       /* the library ran out of memory or failed inside while opening */
  KDB_ERR_NOT_FOUND = 101,
  KDB_ERR_RESTART_SET = 160,
  KDB_ERR_UNBOUND = 900
};

/* Lock commands of KDB_LKISAM. Commands 2, 3, 4 and 11 enter the lock state of that number;
** 5 suspends any of them (state 5) and 6, 8, 7, 14 resume to state 2, 3, 4, 11. While a state
** other than 0 or 5 is in force, every record a search, set or KDB_ReadRec operation reads is
** locked for the session (error 42 when another session holds it; the record is then neither
** copied nor made current), and the record returned is the one read while the lock is held.
**   state 0  no locking (the start state)
**   state 2  plain locking: locks are held until released (unlock, command 0, close, end);
**            a rewrite or delete releases the record's lock
**   state 3  as 2, and a rewrite or delete keeps the record's lock
**   state 4  one lock per file: reading another record of the file releases the previous one;
**            a rewrite or delete keeps the lock
**   state 11 as 4, and a rewrite or delete releases the record's lock
**   state 5  suspended: no new locks are taken, the locks held stay held
** Command 0 ends locking (state 0) and releases every lock of the session; command 5 suspends
** whatever state is in force. Other commands fail with error 4 and change nothing. In every
** state a rewrite or delete of a record locked by another session fails with 42. A session's
** locks never conflict with its own other handles. A lock goes with the process that holds it
** when that process ends, however it ends. */
enum {
  KDB_LOCK_END = 0,
  KDB_LOCK_PLAIN = 2,
  KDB_LOCK_KEEP = 3,
  KDB_LOCK_ONE_PER_FILE = 4,
  KDB_LOCK_SUSPEND = 5,
  KDB_LOCK_RESUME_PLAIN = 6,
  KDB_LOCK_RESUME_ONE_PER_FILE = 7,
  KDB_LOCK_RESUME_KEEP = 8,
  KDB_LOCK_ONE_PER_FILE_RELEASE = 11,
  KDB_LOCK_RESUME_ONE_PER_FILE_RELEASE = 14
};

/* What a read sees of other sessions' writes: read snapshots. While no locking state is in
** force (states 0 and 5), the reads of one session - searches, neighbour steps, set starts and
** steps, KDB_ReadRec and KDB_SETCURI, on any of its files - share one snapshot of the
** database: each sees the database as it stood when the snapshot began. The snapshot ends, so
** that the session's next read sees every committed write:
**   - at once when any session of this process adds, rewrites or deletes a record;
**   - when the session enters a locking state (a lock command) and when it ends;
**   - at the session's next read after another process of this workstation (and logon
**     session) committed a write through this library: they share a count of writes in
**     memory;
**   - at the latest 50 ms after it began (by the system's tick count, which some systems
**     advance in steps of up to 16 ms), also when the session makes no further call. So a
**     write the count misses (a writer that ended between its commit and the count, a program
**     writing the database without this library) is seen within that time.
** Closing a file does not end the snapshot. A read in a locking state (2, 3, 4, 11) never comes
** from a snapshot: it reads the record as it stands once its lock is held.
** Inside a snapshot a record that another process has deleted is still found by searches and
** set steps, as the snapshot shows it; a rewrite or delete of it fails with 101. Once the
** snapshot has ended, searches no longer find it, and a set whose current member it was
** answers its next step with 160. */

/* Opens the practice database of the data directory `dir`, verifying it and loading its data
** dictionary. Returns 1 = ready, 2 = no practice database there, 90 = damaged or not a
** practice database, 91 = made by a newer library, 8 = the database cannot be read or reached, 94 = the practice's server refused the login, 96 = the folder's connection
** setting is refused, 97 = out of memory or a failure inside the library (never 2), 4 = no `dir`.
** Calling it again for the same directory while sessions are open returns 1 and changes
** nothing; another directory is refused with 7 while sessions are open, and otherwise replaces
** the database for the sessions started afterwards. */
short WINAPI KDB_InitDataBase(const char* dir);

/* Starts a session (`mode` 1 = normal, 2 = administrative: the access mode it reports): its
** own connection to the database and its own record locks. Returns the session number,
** 0 = failure (no database ready, another mode, the database cannot be opened). Why the last
** start of the process failed are the numbers of session 0: KDB_GetLastErrorNum(0) and
** KDB_GetLastResultNum(0) give it (8 the database or its record locks cannot be reached, 94 the server
** refused the login, 26 no database ready, 4 another mode, 2 too many sessions, 97 a failure
** inside), 12 while no start has failed. */
KDB_SESSION WINAPI KDB_StartSession(short mode);
/* Ends a session: closes its files, releases its sets and locks. Nonzero on success. */
short WINAPI KDB_EndSession(KDB_SESSION session);
/* Access mode the session was started with (1 normal, 2 administrative); 0 = no such session. */
short WINAPI KDB_GetAccessMode(KDB_SESSION session);

/* Opens data file `file` (or the data file of index `file`) shared or exclusively.
** Returns the handle, 0 = failure (last error 46, 5, ...). Warnings 14/15 give a handle and set
** the last error. */
KDB_HANDLE WINAPI KDB_OpenFile(KDB_SESSION session, short file);
KDB_HANDLE WINAPI KDB_OpenFileExclusive(KDB_SESSION session, short file);
/* Closes an open file; its record locks and sets go with it. Nonzero on success. */
short WINAPI KDB_CloseFile(KDB_HANDLE handle);

/* Applies lock command `command` (KDB_LOCK_...) to the session. Nonzero on success. */
short WINAPI KDB_LKISAM(KDB_SESSION session, short command);
/* The session's lock state: 0, 2, 3, 4, 5 or 11 (see above); -1 = no such session. */
short WINAPI KDB_GetLockMode(KDB_SESSION session);

/* Keyed searches on index `index` of the file: the record whose key equals `key`, the first not
** below it, the last not above it. The key is read for exactly the index's key length. The
** record's fixed part is copied to `record` and made current (locked when locking is on; 42 if
** another session holds it). Nonzero on success; 0 with error 101 when there is none. */
short WINAPI KDB_FindRec(KDB_HANDLE handle, short index, const void* key, void* record);
short WINAPI KDB_GreaterThanOrEqualRec(KDB_HANDLE handle, short index, const void* key, void* record);
short WINAPI KDB_LessThanOrEqualRec(KDB_HANDLE handle, short index, const void* key, void* record);
/* The neighbour of the current record in index `index`; nonzero on success, 101 at either end.
** `index` may be the data file's own number: record-number order. Without a current record
** (none read yet on this handle) the walk starts at the first (Next) or last (Prev) record; after
** a delete it goes on from the deleted record's place. */
short WINAPI KDB_NextRec(KDB_HANDLE handle, short index, void* record);
short WINAPI KDB_PrevRec(KDB_HANDLE handle, short index, void* record);

/* Starts the set of records on `index` whose key begins with the first `prefix` bytes of `key`
** (prefix 0 = the whole index), reading its first (`fromEnd` 0) or last (1) member into
** `record` and making it current. Returns the set, 0 = empty (101) or failure. */
KDB_SET WINAPI KDB_StartSet(KDB_HANDLE handle, short index, short fromEnd, const void* key,
                            void* record, short prefix);
/* Next or previous member of a set; nonzero on success, 0 with 101 past its end (the set stays
** on its last member, so the other direction goes on from there), 160 when another session or
** handle deleted the current member or changed its key (rewrites and deletes through the set's
** own file handle do not break it). Steps read from the session's read snapshot (below), so
** another process's change shows when that snapshot has ended. A set lives until KDB_EndSet
** or until its file is closed. */
short WINAPI KDB_NextRecInSet(KDB_SET set, void* record);
short WINAPI KDB_PrevRecInSet(KDB_SET set, void* record);
/* Releases a set. Nonzero on success. */
short WINAPI KDB_EndSet(KDB_SET set);

/* Adds a record (its fixed part, then for a variable-length file the text up to its first zero
** byte) and indexes it under all its keys; where the data file's record number is given by the
** library it is written into the image. The new record becomes current. Nonzero on success. */
short WINAPI KDB_AddRec(KDB_HANDLE handle, void* record);
/* Rewrites the current record, re-indexing it under every key (a key may change; 48 when the
** new key is another record's on a unique index). A library-given record number in the image
** is kept as stored. 24 without a current record, 101 when another session deleted it. */
short WINAPI KDB_WriteRec(KDB_HANDLE handle, const void* record);
/* Deletes the current record; there is no current record afterwards (24 for a rewrite). */
short WINAPI KDB_DeleteCurRec(KDB_HANDLE handle);
/* Releases this session's lock on the current record (nonzero also when it held none). */
short WINAPI KDB_UnlockCurRecord(KDB_HANDLE handle);

/* Length of the whole current record as it was when it became current: for a variable-length
** file the fixed part and the text up to and including its zero byte, but at least the fixed
** size (so a length not above the fixed size means the text ended inside the fixed part);
** 0 = no current record. */
long WINAPI KDB_GetVarRecLength(KDB_HANDLE handle);
/* Copies the whole current record (KDB_GetVarRecLength bytes) into `buffer`. Nonzero on success. */
short WINAPI KDB_ReadEntireVarRec(KDB_HANDLE handle, void* buffer);

/* Position of the current record: valid while the record exists; 0 = none. */
long WINAPI KDB_GetFilePos(KDB_HANDLE handle);
/* Reads the record at `position` (fixed part) without making it current; locks it when the
** lock state says so. Nonzero on success, 101 when no record is there. */
short WINAPI KDB_ReadRec(KDB_HANDLE handle, long position, void* record);
/* Makes the record at `position` current for the order of index (or data file) `file`, so that
** KDB_NextRec/KDB_PrevRec continue from it; its fixed part is copied to `record` when that is
** not null. Takes no lock. `reserved` is always 0. Nonzero on success; 101 no record there,
** 5 `file` is neither the handle's data file nor one of its indexes. */
short WINAPI KDB_SETCURI(KDB_HANDLE handle, short file, long position, void* record, short reserved);

/* Length in bytes of the key of index `index` of the handle's file: what the searches read of a
** caller's key. Reads no record and leaves the current record and sets alone. Returns the length,
** 0 = failure (22 not an open file, 5 not one of its indexes). */
short WINAPI KDB_GetKeyLength(KDB_HANDLE handle, short index);

/* The numbers of the session's last call. */
short WINAPI KDB_GetLastResultNum(KDB_SESSION session);
short WINAPI KDB_GetLastErrorNum(KDB_SESSION session);
short WINAPI KDB_GetLastFileNum(KDB_SESSION session);

/* Who uses the library in this process: the utility library calls this after every login (and
** with empty texts when nobody is logged in), so that what the library records of its writers
** and lock holders names the suite user besides the workstation, the Windows user and the
** program. Null is taken as empty; texts are cut at 63 bytes. Returns nonzero. */
short WINAPI KDB_SetLoggedInUser(const char* login, const char* name);

/* Who holds a record lock, as the holder made it known when it took the lock. Every session
** that takes a record lock makes known the user logged in (KDB_SetLoggedInUser), its
** workstation, Windows user and program, and when it took the lock: on the database file in a
** table kept beside its locks (never flushed, each entry valid only while the session that
** wrote it lives), on the server beside its advisory locks (valid only while the server holds the
** lock for that connection). So a holder that ended, however it ended, is never named. Texts
** end with a zero byte; a text the holder did not know (nobody logged in) is empty. */
typedef struct KDB_LOCK_HOLDER {
  short file;          /* data file of the locked record */
  long recno;          /* the record's number (its position, KDB_GetFilePos) */
  LONGLONG since;      /* when the lock was taken: seconds since 1 January 1970, UTC */
  char login[64];      /* login of the suite user logged in at the holder */
  char name[64];       /* that user's display name */
  char workstation[64];/* the holder's computer name */
  char windowsUser[64];/* the Windows user the holder runs as */
  char program[64];    /* file name of the holder's program, e.g. "torvane.exe" */
} KDB_LOCK_HOLDER;

/* The holder of the record lock that the last lock conflict (error 42) of this process met, in
** any of its sessions, when that conflict was on data file `file` (0: on any file): what the
** record-locked prompt names. Returns 1 with `holder` filled; 0 when there was no such conflict,
** when its holder could not be told (it took its lock through an older library, its table
** entries were full, the server keeps no holder table) or when the conflict was on another
** file, and once a session of this process has taken that record's lock since. Reading it
** changes nothing, so a prompt shown again names the same holder until the next conflict. */
short WINAPI KDB_GetLockHolder(short file, KDB_LOCK_HOLDER* holder);

/* Editing holds. While a user edits a note or an exam, the program holds that record's key so
** that every other session, in this process or on another workstation, is told the record is in
** use and by whom. A hold is not a record lock: it never conflicts with record locks or lock
** commands (nor they with it), only with another session's hold of the same data file and key
** bytes (the bytes as given, compared exactly). A session may hold several keys; taking a key it
** holds already changes nothing. A hold ends with KDB_ReleaseEditHold, with KDB_EndSession, and
** when its process ends however it ends, so a holder that ended is never reported:
**   - on the database file it is a lock of its own beside the record locks, above every
**     record lock and open mark (the data file and key bytes folded by a 64-bit hash), and its
**     holder is made known in a table of its own beside the record locks' holders, with the
**     key bytes and their hash;
**   - on the server it is a session-level advisory lock of the session's connection, in a key
**     space of its own (one 64-bit key, never a record lock's two), its holder a row of
**     kdb_edit_holds that counts only while the server holds that lock for that connection.
** Two different keys that fold to one hash (about one chance in 10^14 for two keys) refuse each
** other while both are wanted: the hold is then reported with the other key's holder, and ends
** when that holder releases it.
** KDB_TakeEditHold returns 1 when the session holds the key (also when it held it already); 0
** with error 42 when another session holds it (KDB_GetEditHolder then names it); 0 with the
** error number for any other failure (12 no such session, 5 a data file not in the dictionary,
** 4 no key or a key length outside 1 ... 256, 8 the locks or the server cannot be
** reached). The holder is the user logged in (KDB_SetLoggedInUser) when the hold was taken.
** On the server, a session whose connection was lost connects again at its next call and takes
** its holds again; a hold another session took in between is lost: KDB_TakeEditHold on that
** key then gives 0 with 42 (and KDB_GetEditHolder names the other), so a writer that asks for
** its hold again before writing back learns it. */
short WINAPI KDB_TakeEditHold(KDB_SESSION session, short file, const void* key, short keyLength);
/* Ends the session's hold of the key. Nonzero also when it held none; 0 with error 12 for no
** such session, 4 for bad key arguments. */
short WINAPI KDB_ReleaseEditHold(KDB_SESSION session, short file, const void* key, short keyLength);
/* Who holds the key now (any session, this process's included), as the holder made it known
** when it took the hold: file = `file`, recno = 0, since = when the hold was taken, and the
** login, name, workstation, Windows user and program as for record locks. Returns 1 with
** `holder` filled; 0 when nobody holds it or the holder cannot be told (its table entries were
** full, the server database has no holder table, or no session of this process is open to
** look with). */
short WINAPI KDB_GetEditHolder(short file, const void* key, short keyLength, KDB_LOCK_HOLDER* holder);

/* The newest kept change of the current record of `handle` (kept data files, among them the
** notes 44 and the exams 113), read from the record history as fresh as the record itself was
** read: the change that made the record what the handle's current record holds. So a record
** read under its lock gives the change standing now, and a record read from a snapshot the
** change that snapshot saw, even when another session has written the record since; such a
** later change always has a higher version. A writer compares the version it remembered at
** load with the one found again under the record's lock just before writing: equal means
** nobody changed the record in between. A record read under a lock taken by that read brings
** its change along, so asking for it then costs no further read; so does a record the handle
** itself has just rewritten (the change is the one that write kept). version 0 = no kept change
** (a record added and never changed since, a record written before history was kept, or a file
** whose history is not kept): a record deleted and added again under the same key is also 0,
** and tells itself apart by its position (KDB_GetFilePos), which an added record never shares
** with one that was deleted. Returns 1 filled, 0 failure (24 no current record, 22 not an open file, 4 no
** `change`, 8 the database cannot be read). */
typedef struct KDB_RECORD_CHANGE {
  LONGLONG version;     /* the record history's version number of the newest change; 0 none */
  LONGLONG time;        /* when it was made: seconds since 1 January 1970, UTC */
  char login[64];       /* login of the suite user logged in at the writer */
  char name[64];        /* that user's display name */
  char workstation[64]; /* the writer's computer name */
  char windowsUser[64]; /* the Windows user the writer ran as */
  char program[64];     /* file name of the writer's program */
} KDB_RECORD_CHANGE;
short WINAPI KDB_GetRecChange(KDB_HANDLE handle, KDB_RECORD_CHANGE* change);

/* Logs that the clinical record of `patient` was opened through `session`, by the suite user
** logged in (KDB_SetLoggedInUser), on this workstation, by this program: an entry of the
** database's access log, chained as the record history is (pelloradb access-log lists it). At
** most one entry per patient and session a minute: a record window reads in bursts. Returns 1
** logged (or logged within the minute), 0 failure (12 no such session, 15 read-only, 3 busy,
** 8 the log cannot be written). */
short WINAPI KDB_LogRecordRead(KDB_SESSION session, long patient);

#ifdef __cplusplus
}
#endif

#endif
