/* database_setting.cpp - see database_setting.h. */
#include "database_setting.h"

#include <windows.h>

#include "connection_check.h"
#include "connection_text.h"
#include "folder_files.h"
#include "kdb.h"
#include "server_login.h"

namespace kdb {
namespace {

/* The path of `windowsPath` as the ODBC driver opens files. Under Wine the driver is the host
** system's own (Wine's ODBC manager hands connections to it), which knows Unix paths only. */
std::string DriverPath(const std::string& windowsPath) {
  typedef char*(CDECL * UnixName)(const WCHAR*);
  static const UnixName toUnix = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return windowsPath;
  WCHAR wide[MAX_PATH * 2] = {0};
  if (!MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2)) return windowsPath;
  char* unix = toUnix(wide);
  if (!unix) return windowsPath;
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

/* `value` as one value of the server options: quoted, with '\\' and '\'' escaped. */
std::string OptionValue(const std::string& value) {
  std::string out = "'";
  for (char ch : value) {
    if (ch == '\\' || ch == '\'') out += '\\';
    out += ch;
  }
  return out + "'";
}

}  // namespace

std::string StoredConnection(const std::string& dir) {
  /* Room for one character more than a connection may hold, so a longer one is refused rather
  ** than cut to something else. */
  char text[kMaxConnectionChars + 2] = {0};
  const std::string file = FolderFilePath(dir, FolderFile::kSettings);
  GetPrivateProfileStringA("DATABASE", "Connection", "", text, sizeof text, file.c_str());
  return text;
}

std::string CompleteConnection(const std::string& dir, const std::string& connection) {
  if (connection.empty()) return connection;
  const std::string root = FolderFilePath(dir, FolderFile::kRootCertificate);
  const DWORD a = GetFileAttributesA(root.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return connection;
  /* The setting passes no server options (connection_check.h): these are the engine's own. */
  std::string out = WithKeyword(connection, "pqopt", "sslrootcert=" + OptionValue(DriverPath(root)));
  if (ConnectionValue(connection, "sslmode").empty()) out += ";SSLmode=verify-full";
  return out;
}

int ServerSetting(const std::string& dir, std::string* connection) {
  connection->clear();
  const std::string stored = StoredConnection(dir);
  if (stored.empty()) return 0;
  const std::string problem = ConnectionProblem(stored);
  if (!problem.empty()) {
    NoteConnectFailure("", "the connection in " + FolderFilePath(dir, FolderFile::kSettings) +
                               " is refused: " + problem);
    return KDB_ERR_SETTING;
  }
  *connection = CompleteConnection(dir, stored);
  return 0;
}

bool WriteServerConnection(const std::string& dir, const std::string& connection) {
  const std::string file = FolderFilePath(dir, FolderFile::kSettings);
  return WritePrivateProfileStringA("DATABASE", "Connection", connection.c_str(), file.c_str()) &&
         StoredConnection(dir) == connection;
}

bool OnNetworkFolder(const std::string& dir) {
  std::string d = dir;
  for (char& ch : d)
    if (ch == '/') ch = '\\';
  if (d.rfind("\\\\?\\UNC\\", 0) == 0 || d.rfind("\\\\.\\UNC\\", 0) == 0) return true;
  if (d.rfind("\\\\?\\", 0) == 0 || d.rfind("\\\\.\\", 0) == 0) d.erase(0, 4);
  else if (d.rfind("\\\\", 0) == 0) return true; /* \\server\share */
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(d.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return false;
  if (full[0] == '\\' && full[1] == '\\') return true;
  char root[4] = {full[0], ':', '\\', 0};
  return full[1] == ':' && GetDriveTypeA(root) == DRIVE_REMOTE;
}

}  // namespace kdb
