/*
** kdb_lock_holder.cpp - the other process of the lock, hold and set tests.
**   kdb_lock_holder DIR PATIENT          locks the patient record PATIENT (lock state 2), says
**                                        "ready" on its standard output and waits until it is
**                                        killed
**   kdb_lock_holder DIR PATIENT delete   deletes that patient record and ends (exit code 0)
**   kdb_lock_holder DIR PATIENT add      adds a patient record PATIENT and ends with its session
**                                        open (exit code 0)
**   kdb_lock_holder DIR PATIENT unload   locks the patient record PATIENT, unloads PLRDB32.dll,
**                                        says "ready" and waits until it is killed
**   kdb_lock_holder DIR hold FILE KEY    takes the editing hold of data file FILE and the key
**                                        bytes KEY (hexadecimal), says "ready" and waits until
**                                        it is killed
**   kdb_lock_holder DIR note PATIENT DATE TEXT
**                                        rewrites the type-1 note of PATIENT and DATE (found
**                                        under its lock) with TEXT and ends (exit code 0)
**   kdb_lock_holder DIR open FILE        opens data file FILE (shared), says "ready", and once
**   kdb_lock_holder DIR openx FILE       its standard input ends closes it, says "closed" and
**                                        waits, its session still open, until it is killed;
**                                        openx opens the file exclusively
** Each may end with "as LOGIN NAME": LOGIN (display name NAME) logged in, as the utility
** library tells the record database.
** Exit codes: 1 usage, 2 database, 3 the record could not be read, locked, written, deleted
** or added, 4 the hold or the open was refused or the library stayed loaded.
*/
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kdb.h"

namespace {

/* Tells the test that started this holder that it holds what it was told to: these bytes
** exactly, in one write. */
void Ready() {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
}

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back((unsigned char)std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
  return bytes;
}

void Put32(unsigned char* p, long v) {
  for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(unsigned(v) >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::string(argv[argc - 3]) == "as") {
    KDB_SetLoggedInUser(argv[argc - 2], argv[argc - 1]);
    argc -= 3;
  }
  if (argc < 3) return 1;
  const std::string mode = argv[2];
  const bool hold = mode == "hold" && argc == 5, note = mode == "note" && argc == 6;
  const bool opens = (mode == "open" || mode == "openx") && argc == 4;
  const std::string verb = argc == 4 ? argv[3] : "";
  const bool remove = verb == "delete", add = verb == "add", unload = verb == "unload";
  if (argc != 3 && !remove && !add && !unload && !hold && !note && !opens) return 1;
  if (KDB_InitDataBase(argv[1]) != 1) return 2;
  KDB_SESSION s = KDB_StartSession(1);
  if (!s) return 2;
  if (hold) {
    std::vector<unsigned char> key = FromHex(argv[4]);
    if (!KDB_TakeEditHold(s, short(std::atoi(argv[3])), key.data(), short(key.size()))) return 4;
    Ready();
    Sleep(INFINITE);
  }
  if (opens) {
    const short file = short(std::atoi(argv[3]));
    KDB_HANDLE h = mode == "open" ? KDB_OpenFile(s, file) : KDB_OpenFileExclusive(s, file);
    if (!h) return 4;
    Ready();
    char rest[64];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &got, nullptr) && got) {
    }
    if (!KDB_CloseFile(h)) return 4;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "closed\n", 7, &written, nullptr);
    Sleep(INFINITE);
  }
  if (note) {
    KDB_HANDLE h = KDB_OpenFile(s, 44);
    if (!h || !KDB_LKISAM(s, 2)) return 2;
    unsigned char key[13] = {1}, fixed[36];
    Put32(key + 1, std::atol(argv[3]));
    Put32(key + 5, std::atol(argv[4]));
    if (!KDB_FindRec(h, 45, key, fixed)) return 3;
    std::vector<unsigned char> image(fixed, fixed + 10);
    image.insert(image.end(), argv[5], argv[5] + std::strlen(argv[5]) + 1);
    if (image.size() < 36) image.resize(36, 0);
    return KDB_WriteRec(h, image.data()) ? 0 : 3;
  }
  KDB_HANDLE h = KDB_OpenFile(s, 18);
  if (!h || !KDB_LKISAM(s, 2)) return 2;
  unsigned char key[4], record[558];
  Put32(key, std::atol(argv[2]));
  if (add) {
    unsigned char patient[558] = {};
    std::memcpy(patient + 2, key, 4);
    std::strcpy(reinterpret_cast<char*>(patient) + 10, "Exit");
    return KDB_AddRec(h, patient) ? 0 : 3;
  }
  if (!KDB_FindRec(h, 19, key, record)) return 3;
  if (remove) return KDB_DeleteCurRec(h) ? 0 : 3;
  if (unload) {
    /* Nothing else of the process holds the library: this unload is its last. */
    FreeLibrary(GetModuleHandleA("PLRDB32.dll"));
    if (GetModuleHandleA("PLRDB32.dll")) return 4;
  }
  Ready();
  Sleep(INFINITE);
  return 0;
}
