/*
** kdb_admin.h - the administrative exports of PLRDB32.dll, for the database tool: create a
** practice database, check one, back one up and restore a backup, read and restore the history
** of kept records, and walk the suite's data dictionary. stdcall, exported by name.
*/
#ifndef TORVANE_KDB_ADMIN_H
#define TORVANE_KDB_ADMIN_H

#include <windows.h>

#include "kdb.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Segment types of KDBA_SEGMENT.type. */
enum { KDBA_INT16 = 1, KDBA_INT32 = 2, KDBA_BYTE = 3, KDBA_TEXT = 4, KDBA_RAW = 5 };

typedef struct KDBA_FILE {
  short number;       /* data file number */
  short variable;     /* 1: a text part follows the fixed part, ended by its first zero byte */
  long fixedSize;     /* record size, or the size of the fixed part */
  short textOffset;   /* variable files: where the text starts */
  short recnoOffset;  /* -1, or where the library writes the record number (int32) on add */
  short indexCount;
  char name[48];
  short kept;         /* 1: every rewrite and delete keeps the previous image (KDBA_ListHistory) */
} KDBA_FILE;

typedef struct KDBA_INDEX {
  short number;       /* index file number */
  short file;         /* its data file */
  short unique;       /* 1 unique keys, 0 duplicates kept in insertion order */
  short keyLength;    /* bytes of the packed key (the sum of the segment widths) */
  short segmentCount;
  char name[48];
} KDBA_INDEX;

typedef struct KDBA_SEGMENT {
  short offset;       /* in the record */
  short width;
  short type;         /* KDBA_INT16 ... KDBA_RAW */
} KDBA_SEGMENT;

/* One line of a check report (no line end). */
typedef void(CALLBACK* KDBA_REPORT)(void* context, const char* line);

/* Creates a new practice database (pellora.db) with the suite's dictionary in the existing
** directory `dir`. 0 = created; 80 = a database is there already (it is left alone);
** 4 = no directory given; 8 = the file could not be written; 2 = disk full. */
short WINAPI KDBA_CreateDatabase(const char* dir);

/* Returns of the server exports below beside the library's error numbers. */
enum {
  KDBA_SERVER_HAS_TABLES = 81, /* the server database has tables: join it instead */
  KDBA_NO_CREDENTIAL = 95      /* the folder names the server database, but the credential store
                               ** refused the password: nothing else uses it until it is stored */
};

/* Makes the practice database's tables on the empty PostgreSQL database that `connection`
** names (ODBC keywords: Driver, Server, Port, Database, Uid) and writes the connection as the
** setting of the existing directory `dir` ([DATABASE] Connection in its PELLORA.INI), so every
** later use of the folder goes to the server. `password` (may be null or empty: none) logs in
** and, once the server accepted it, is kept in the Windows user's credential store for that
** server, port, database and role, where every connection of the engine finds it.
** With a root.crt in `dir` the connection checks the server's certificate against it. A
** pellora.db in `dir` that holds no record and no version (as the installer makes one in an empty
** folder) is put aside as pellora.db.unused.
** 0 = created; 80 = the folder has a database already (a setting, or a pellora.db holding data); 81 = the server database has tables;
** 4 = no directory or connection given, or the connection holds what no practice's connection
** may (connection_check.h: a driver file, SAVEFILE, a password, pqopt, a control character,
** more than 2,048 characters ...); 8 = the server could not be reached or the setting not written; 94 = the server
** refused the login; 95 = see KDBA_NO_CREDENTIAL. After 8 and 94 KDBA_ServerMessage says why. */
short WINAPI KDBA_CreateServerDatabaseWithPassword(const char* dir, const char* connection,
                                                   const char* password);
/* The same without a password; a server database with tables gives 80. */
short WINAPI KDBA_CreateServerDatabase(const char* dir, const char* connection);

/* Makes the existing directory `dir` a workstation's folder of the practice database already on
** the server `connection` names: checks that database as opening a folder does (a practice
** database of a format this library reads, its dictionary sound), then writes the setting and
** keeps `password` as KDBA_CreateServerDatabaseWithPassword does. Joining a folder that names
** this very connection again only stores the password anew (another Windows user of the
** workstation, a changed password). An empty pellora.db is put aside as create does.
** 0 = joined; 80 = the folder holds a database file with data, or names another server database; 90 = the server database is not a practice database; 91 = made by a
** newer version; 94 = the server refused the login; 8 = not reached, or the setting not
** written; 4 and 95 as for create. */
short WINAPI KDBA_JoinServerDatabase(const char* dir, const char* connection, const char* password);

/* What the server or its driver said when a connection of this process last failed (the
** reason of an 8 or 94), at most `size` - 1 characters and a zero; returns its length, 0 when
** no connection failed. */
short WINAPI KDBA_ServerMessage(char* out, short size);

/* Moves the practice database file of `fromDir` to the empty server database `connection`
** names, as KDBA_CreateServerDatabase makes it for the folder `toDir`: every record under its
** record number with its index entries and every version of its history under its number,
** then every record and version compared with what arrived (each difference one line to
** `report`, may be null). `copied` (may be null) receives the number of
** records copied. 0 = every record and version arrived; 90 = some did not (reported); 2 no database in
** `fromDir`; 4 `fromDir` uses a server already, or as KDBA_CreateServerDatabase. The file
** itself is left as it was. */
short WINAPI KDBA_CopyToServer(const char* fromDir, const char* toDir, const char* connection,
                               KDBA_REPORT report, void* context, long* copied);
/* The same with the role's password (may be null or empty), kept as
** KDBA_CreateServerDatabaseWithPassword keeps it; its returns as that one's where they differ
** (81, 94, 95). */
short WINAPI KDBA_CopyToServerWithPassword(const char* fromDir, const char* toDir,
                                           const char* connection, const char* password,
                                           KDBA_REPORT report, void* context, long* copied);

/* Checks the database in `dir`: the storage's integrity, the stored dictionary against the
** suite's, every record's size and every index against its records. Each problem is one line
** to `report` (may be null); `problems` (may be null) receives their number. Returns 0 when the
** check ran (clean or not), else why it could not: 2 no database, 90 damaged or foreign,
** 91 newer format, 8 I/O error, 4 no directory given. It opens its own connection and may run
** while other sessions use the database. 96: the folder's connection setting is refused
** (KDBA_ServerMessage names the keyword). */
short WINAPI KDBA_CheckDatabase(const char* dir, KDBA_REPORT report, void* context,
                                long* problems);

/* Told as a copy goes on: pages copied so far of the database's `total`. */
typedef void(CALLBACK* KDBA_PROGRESS)(void* context, long done, long total);

/* Copies the database in `dir` into the new file `file` (never replaced) while other sessions
** keep working: the copy holds the database as it stood at one moment, every change committed
** before it and none after. The copy is then checked as KDBA_CheckDatabase checks (problems
** to `report`, their number to `problems`, the records scanned to `records`; each may be
** null), so a backup of a damaged database says so. Returns 0 when the copy was made and
** checked (clean or not), else: 2 no database file in `dir` (also a folder whose practice is
** on a server, whatever file lies beside its setting), 80 `file` exists (left alone),
** 90 damaged or foreign (nothing copied), 91 newer format, 8 the copy could not be written
** (disk full, folder missing or read-only), 3 busy, 4 no directory or file given, 96 the
** folder's connection setting is refused. */
short WINAPI KDBA_BackupDatabase(const char* dir, const char* file, KDBA_PROGRESS progress,
                                 KDBA_REPORT report, void* context, long* problems,
                                 long* records);

/* Restores the backup `file` as the practice database of the existing folder `dir`, which
** must hold none (nor a log of one): a live practice is never replaced. The restored copy is
** checked before it takes the database's name; with any problem it is removed again and
** `dir` is left as it was. Returns 0 when checked (restored only when `problems` is 0), else:
** 80 `dir` holds a practice database (left alone; a folder whose setting names a server
** holds the server's), 2 no such backup file, 90 the file is damaged or not a practice
** database, 91 newer format, 8 I/O error, 4 no file or dir given, 96 the folder's connection
** setting is refused. */
short WINAPI KDBA_RestoreBackup(const char* file, const char* dir, KDBA_PROGRESS progress,
                                KDBA_REPORT report, void* context, long* problems,
                                long* records);

/* History. For each data file the dictionary marks kept, every rewrite and every delete of a
** record keeps the record's previous image in the database's history, in the same transaction
** as the change (an acknowledged change always has its history), with when, where and by whom
** it was made. An add keeps nothing: there was no previous image. Each kept image is a version,
** numbered in the order the changes were committed. */
enum { KDBA_REWRITE = 1, KDBA_DELETE = 2, KDBA_RESTORE = 3 };

typedef struct KDBA_VERSION {
  long version;           /* its number: rises with each kept change of the database */
  short file;             /* data file */
  short operation;        /* the change that kept it: KDBA_REWRITE, KDBA_DELETE, KDBA_RESTORE */
  long recno;             /* the record's number (KDB_GetFilePos) */
  LONGLONG time;          /* when the change was committed: seconds since 1970-01-01 UTC */
  char workstation[64];   /* computer name */
  char windowsUser[64];   /* Windows user name */
  char login[64];         /* suite user logged in ("" nobody: a tool or a program before login) */
  char userName[64];      /* that user's display name */
  char program[64];       /* file name of the program that made the change */
  const unsigned char* before; /* the record before the change (as stored: a variable-length */
  long beforeLength;           /* record with its text and ending zero); 0: there was none */
  const unsigned char* after;  /* the record after the change: the next version's before */
  long afterLength;            /* image, or the record as it stands; 0: none (deleted) */
} KDBA_VERSION;

/* Receives one version; the images stay valid until it returns. FALSE stops the listing. */
typedef BOOL(CALLBACK* KDBA_VERSION_SINK)(void* context, const KDBA_VERSION* version);

/* Lists the versions of data file `file` (0: of every file) and of its record `recno` (-1:
** of every record) to `sink`, in order of file, record number and version, as the database
** stands at one moment. It opens its own connection and may run while other sessions work.
** Returns 0 when listed (none found included), 2 no database, 4 no directory or no sink,
** 5 `file` is not a data file of the dictionary, 90 damaged or foreign, 91 newer format,
** 8 I/O error. */
short WINAPI KDBA_ListHistory(const char* dir, short file, long recno, KDBA_VERSION_SINK sink,
                              void* context);

/* Puts back the image version `version` kept (the record as it stood before that change) as
** a new change of its record, made through `session` (KDB_StartSession on the database) and
** itself kept, as KDBA_RESTORE, under this process's identity. A record deleted since comes
** back under its number. `file` and `recno` (each may be null) receive the record's file and
** number. Returns 0 when restored, else the error also recorded as the session's last:
** 101 no such version (or one that kept no image: a restore that brought a deleted record
** back), 42 another session holds the record's lock, 46 another session has the file open
** exclusively, 48 its unique key is another record's now, 15 read-only, 12 no such session. */
short WINAPI KDBA_RestoreVersion(short session, long version, short* file, long* recno);

/* The proof of the history: each version carries SHA-256 over its contents and the hash of the
** version before it (a chain, in version order), and the newest hash is mirrored where a raw
** edit of the history does not reach it (beside the database file in pellora.head; on the
** server in its table kdb_history_head, kept by the server's trigger). A database made before
** the chain keeps its older versions without a hash: the chain starts at the first version
** kept since. What KDBA_VerifyHistory found: */
enum {
  KDBA_CHAIN_SOUND = 0,        /* every hashed version fits, and the head is the mirror's */
  KDBA_CHAIN_CHANGED = 1,      /* `firstBad` does not fit its contents and the version before:
                               ** it, or one before it, was rewritten or removed */
  KDBA_CHAIN_MISSING = 2,      /* the versions from `expected` to `firstBad` - 1 are gone */
  KDBA_CHAIN_UNHASHED = 3,     /* `firstBad` has no hash although the chain began before it */
  KDBA_CHAIN_CUT = 4,          /* the mirrored head, version `mirrored`, is gone: versions were
                               ** cut off the end (the newest now `lastVersion`) */
  KDBA_CHAIN_HEAD_DIFFERS = 5, /* version `mirrored` is there with another hash than mirrored */
  KDBA_CHAIN_NO_MIRROR = 6,    /* hashed versions, but no mirrored head */
  KDBA_CHAIN_MIRROR_GARBLED = 7, /* the mirror file holds no head of this database */
  KDBA_CHAIN_BEYOND_HEAD = 8   /* on the server: `firstBad` follows the mirrored head, which the
                               ** server keeps with every row: a row added without its trigger */
};
typedef struct KDBA_CHAIN_REPORT {
  long versions;      /* versions in the history */
  long unhashed;      /* of them, kept before the chain existed */
  long chainStart;    /* the chain's first version (0: none hashed yet) */
  long lastVersion;   /* the newest version (0: none) */
  short fault;        /* KDBA_CHAIN_... */
  long firstBad;      /* the first version that does not fit (0: none) */
  long expected;      /* KDBA_CHAIN_MISSING: the first version missing */
  long mirrored;      /* the mirrored head's version (0: none) */
  char headHash[68];  /* the newest version's hash, hexadecimal ("" none) */
  char mirroredHash[68]; /* the mirrored head's hash */
} KDBA_CHAIN_REPORT;

/* Re-computes the chain of the history of the practice in `dir` (its own connection, one
** snapshot) and compares its head with the mirror; `report` receives what was found. Returns 0
** when verified (whatever was found), 2 no database, 4 no directory or report, 90 damaged or
** foreign, 91 newer format, 8 I/O error. */
short WINAPI KDBA_VerifyHistory(const char* dir, KDBA_CHAIN_REPORT* report);

/* The access log: an entry each time a program opened a patient's clinical record
** (KDB_LogRecordRead), at most one per patient, session and minute, with who and where. */
typedef struct KDBA_ACCESS {
  long entry;             /* its number: rises with each entry */
  long patient;
  LONGLONG time;          /* seconds since 1970-01-01 UTC */
  char workstation[64];
  char windowsUser[64];
  char login[64];         /* suite user logged in ("" nobody) */
  char userName[64];
  char program[64];
} KDBA_ACCESS;
typedef BOOL(CALLBACK* KDBA_ACCESS_SINK)(void* context, const KDBA_ACCESS* entry);

/* Verifies the access log's chain as KDBA_VerifyHistory does the history's (`report`; its
** versions are the log's entries) and gives `sink` (may be null) the entries of `patient`
** (0: every patient) in order. Returns as KDBA_VerifyHistory. */
short WINAPI KDBA_ListAccess(const char* dir, long patient, KDBA_ACCESS_SINK sink, void* context,
                             KDBA_CHAIN_REPORT* report);

/* The suite's dictionary: the number of data files, then each by its position (0 ...), each
** file's indexes by position, each index's segments by position. Nonzero when filled, 0 when
** the position or number does not exist or `out` is null. */
short WINAPI KDBA_FileCount(void);
short WINAPI KDBA_GetFile(short position, KDBA_FILE* out);
short WINAPI KDBA_GetIndex(short file, short position, KDBA_INDEX* out);
short WINAPI KDBA_GetSegment(short index, short position, KDBA_SEGMENT* out);

/* One record lock held now, with its holder (KDB_LOCK_HOLDER of kdb.h); texts empty when the
** holder did not make itself known. */
typedef void(CALLBACK* KDBA_LOCK_LISTED)(void* context, const KDB_LOCK_HOLDER* holder);
/* Tells `listed` every record lock held now on the database of `session` by any session on any
** workstation, in order of data file and record number, the session's own locks included:
** on the database file the locks whose holders made themselves known (holders through an older
** library cannot be seen), on the server every record lock the server holds. Returns 0, or the
** library's error number (12 no such session, 8 the locks could not be read). */
short WINAPI KDBA_ListLocks(KDB_SESSION session, KDBA_LOCK_LISTED listed, void* context);

/* One editing hold held now (KDB_TakeEditHold): its holder (holder.file its data file, recno 0,
** since when it was taken) and the key bytes it holds; on the database file a key longer than
** 96 bytes comes as its first 96 (keyLength 96). */
typedef struct KDBA_EDIT_HOLD {
  KDB_LOCK_HOLDER holder;
  short keyLength;
  unsigned char key[256];
} KDBA_EDIT_HOLD;
typedef void(CALLBACK* KDBA_HOLD_LISTED)(void* context, const KDBA_EDIT_HOLD* hold);
/* Tells `listed` every editing hold held now on the database of `session` by any session on
** any workstation whose holder made itself known, in order of data file and key bytes, the
** session's own included. Returns 0, or the library's error number (12 no such session, 8 the
** holds could not be read). */
short WINAPI KDBA_ListEditHolds(KDB_SESSION session, KDBA_HOLD_LISTED listed, void* context);

#ifdef __cplusplus
}
#endif

#endif
