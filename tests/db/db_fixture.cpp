/* db_fixture.cpp - see db_fixture.h. */
#include "db_fixture.h"

#include <cstring>

#include "descriptor_ops.h"
#include "error_state.h"
#include "file_table.h"
#include "keyed_ops.h"
#include "process.h"
#include "kdb_admin.h"
#include "lock_state.h"
#include "retry.h"
#include "session.h"

namespace {

void Put32(unsigned char* p, long v) { memcpy(p, &v, 4); }

/* The library's administrative export, found by name: linking its import library would bind
** the KDB_ functions past the host's entry table, which the tests replace entries of. */
short CreateDatabase(const char* dir) {
  HMODULE lib = LoadLibraryA("PLRDB32.dll");
  auto create = lib ? reinterpret_cast<decltype(&KDBA_CreateDatabase)>(
                          reinterpret_cast<void*>(GetProcAddress(lib, "KDBA_CreateDatabase")))
                    : nullptr;
  return create ? create(dir) : -1;
}

/* Reports of missing entries go to the test output, never to a message box. */
void ReportToOutput(const char* text) { fprintf(stderr, "binding: %s\n", text); }

}  // namespace

std::vector<unsigned char> PlainRecord(long id, const std::string& text) {
  std::vector<unsigned char> r(PLAIN_SIZE, 0);
  Put32(&r[2], id);
  memcpy(&r[8], text.data(), std::min<size_t>(text.size(), PLAIN_SIZE - 9));
  return r;
}

long PlainId(const void* record) {
  long id;
  memcpy(&id, static_cast<const unsigned char*>(record) + 2, 4);
  return id;
}

std::vector<unsigned char> PlainKey(long id) {
  std::vector<unsigned char> k(4);
  Put32(k.data(), id);
  return k;
}

std::vector<unsigned char> NoteRecord(unsigned char type, long patient, long date,
                                      const std::string& text) {
  std::vector<unsigned char> r(std::max<size_t>(NOTE_FIXED, NOTE_TEXT + text.size() + 1), 0);
  r[0] = type;
  Put32(&r[2], patient);
  Put32(&r[6], date);
  memcpy(&r[NOTE_TEXT], text.data(), text.size());
  return r;
}

std::vector<unsigned char> NoteKey(unsigned char type, long patient, long date) {
  std::vector<unsigned char> k(NOTE_KEY);
  k[0] = type;
  Put32(&k[1], patient);
  Put32(&k[5], date);
  return k;
}

OtherSession::OtherSession() : session_(KDB_StartSession(1)) {}
OtherSession::~OtherSession() {
  if (session_) KDB_EndSession(session_);
}
KDB_HANDLE OtherSession::Open(short file) { return KDB_OpenFile(session_, file); }
KDB_HANDLE OtherSession::OpenExclusive(short file) { return KDB_OpenFileExclusive(session_, file); }
bool OtherSession::LockPlain(KDB_HANDLE handle, long id) {
  std::vector<unsigned char> key = PlainKey(id), rec(PLAIN_SIZE);
  return KDB_LKISAM(session_, KDB_LOCK_PLAIN) && KDB_FindRec(handle, PLAIN_INDEX, key.data(), rec.data());
}

void DbTest::SetUp() {
  PlatformSetReporter(ReportToOutput);
  if (ServerRun()) {
    // The server engine's run: a practice on a database of its own on the test server.
    if (TestServer().empty()) GTEST_SKIP() << "no test server";
    const std::string arguments = CreateArguments("\"" + DataDir() + "\"", &server_);
    ASSERT_EQ(RunProcess("pelloradb.exe", arguments, 120000, DataFile("create.txt")), 0)
        << ReadTextFile(DataFile("create.txt"));
  } else {
    ASSERT_EQ(CreateDatabase(DataDir().c_str()), 0) << "practice database in " << DataDir();
  }
  ASSERT_EQ(DbInitialise(), 1);
  SetRetry("", "");
}

void EndHostSession() {
  for (short file = 1; file < 290; ++file) {
    const FileDescriptor* d = DescriptorForFile(file);
    if (d && DbSlotHandle(d->slot)) DbCloseFile(d);
  }
  for (short slot = 0; slot < DB_SLOT_COUNT; ++slot) DbSetSlotHandle(slot, 0);
  if (DbCurrentSession()) DbSetLockMode(KDB_LOCK_END);
  DbEndSession();
}

void DbTest::TearDown() {
  EndHostSession();
  EXPECT_EQ(driver.Unexpected(), 0) << "dialogs that opened with nothing queued";
  EXPECT_EQ(driver.Pending(), 0u) << "dialogs queued that never opened";
}

void DbTest::SetRetry(const std::string& retry, const std::string& pause) {
  const std::string ini = DataFile("PELLORA.INI");
  WritePrivateProfileStringA("PLCTREEM", "RETRY", retry.empty() ? nullptr : retry.c_str(),
                             ini.c_str());
  WritePrivateProfileStringA("PLCTREEM", "PAUSE", pause.empty() ? nullptr : pause.c_str(),
                             ini.c_str());
  AwaitSettingsLook();
  DbLoadRetrySettings();
}

void DbTest::AddPlainRecords(std::initializer_list<long> ids) {
  const FileDescriptor* d = DescriptorForFile(PLAIN_FILE);
  ASSERT_EQ(OpenDescriptor(d), 1);
  for (long id : ids) {
    std::vector<unsigned char> r = PlainRecord(id, "record " + std::to_string(id));
    ASSERT_EQ(DbAdd(PLAIN_FILE, r.data()), 0) << "id " << id << " error " << DbLastError();
  }
}

namespace {

std::vector<std::string> g_shown;
void* g_realMessage;
void* g_realDbError;
void* g_realLocked;
void* g_realDbFind;

int WINAPI RecordMessage(HWND o, short kind, short number, long n1, long n2, UINT style) {
  g_shown.push_back("message " + std::to_string(number) + " " + std::to_string(n1) + " " +
                    std::to_string(n2) + " " + std::to_string(style));
  (void)kind;
  auto real = reinterpret_cast<int(WINAPI*)(HWND, short, short, long, long, UINT)>(g_realMessage);
  return real ? real(o, kind, number, n1, n2, style) : 0;
}

int WINAPI RecordDbError(HWND o, short file, short error, short lastFile) {
  g_shown.push_back("dberror " + std::to_string(file) + " " + std::to_string(error) + " " +
                    std::to_string(lastFile));
  auto real = reinterpret_cast<int(WINAPI*)(HWND, short, short, short)>(g_realDbError);
  return real ? real(o, file, error, lastFile) : 0;
}

int WINAPI RecordLocked(HWND o, short file) {
  g_shown.push_back("locked " + std::to_string(file));
  auto real = reinterpret_cast<int(WINAPI*)(HWND, short)>(g_realLocked);
  return real ? real(o, file) : IDCANCEL;
}

void WINAPI RecordDbFind(HWND o) {
  g_shown.push_back("dbfind");
  auto real = reinterpret_cast<void(WINAPI*)(HWND)>(g_realDbFind);
  if (real) real(o);
}

}  // namespace

ShownDialogs::ShownDialogs() {
  g_shown.clear();
  g_realMessage = PlatformReplaceEntry(PE_PlrMessage, reinterpret_cast<void*>(RecordMessage));
  g_realDbError = PlatformReplaceEntry(PE_PlrDbError, reinterpret_cast<void*>(RecordDbError));
  g_realLocked = PlatformReplaceEntry(PE_PlrRecordLocked, reinterpret_cast<void*>(RecordLocked));
  g_realDbFind = PlatformReplaceEntry(PE_PLR_DBFindErr, reinterpret_cast<void*>(RecordDbFind));
}

ShownDialogs::~ShownDialogs() {
  PlatformReplaceEntry(PE_PlrMessage, g_realMessage);
  PlatformReplaceEntry(PE_PlrDbError, g_realDbError);
  PlatformReplaceEntry(PE_PlrRecordLocked, g_realLocked);
  PlatformReplaceEntry(PE_PLR_DBFindErr, g_realDbFind);
}

const std::vector<std::string>& ShownDialogs::lines() const { return g_shown; }

ModalDriver::Handler PressOk(long number) {
  return [number](HWND dlg) {
    if (number) {
      const std::string all = ModalDriver::Title(dlg) + "\n" + ModalDriver::Joined(dlg);
      EXPECT_NE(all.find(std::to_string(number)), std::string::npos)
          << "the box names message " << number << ":\n" << all;
    }
    if (!ModalDriver::Press(dlg, IDOK)) ModalDriver::Press(dlg, IDCANCEL);
  };
}

ModalDriver::Handler AnswerLocked(bool tryAgain) {
  return [tryAgain](HWND dlg) {
    EXPECT_TRUE(ModalDriver::Press(dlg, tryAgain ? IDRETRY : IDCANCEL))
        << ModalDriver::Joined(dlg);
  };
}
