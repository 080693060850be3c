/* database_setting.cpp - see database_setting.h. */
#include "database_setting.h"

#include <windows.h>

namespace kdb {

std::string ServerConnection(const std::string& dir) {
  char text[2048] = {0};
  std::string file = dir + "\\PELLORA.INI";
  GetPrivateProfileStringA("DATABASE", "Connection", "", text, sizeof text, file.c_str());
  return text;
}

bool WriteServerConnection(const std::string& dir, const std::string& connection) {
  std::string file = dir + "\\PELLORA.INI";
  return WritePrivateProfileStringA("DATABASE", "Connection", connection.c_str(), file.c_str()) &&
         ServerConnection(dir) == connection;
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
