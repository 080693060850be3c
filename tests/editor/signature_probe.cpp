/*
** signature_probe.cpp - the stand-in signature component of the note tests (see
** signature_probe.h). It reaches the record database directly, as the real component does.
*/
#include "signature_probe.h"

#include <cstdint>
#include <cstring>

#include "kdb.h"
#include "signature.h"

namespace {

ProbeCall g_last;
int g_calls = 0;
int g_result = 1;
int g_writeMarker = 1;

/* The signature (data file 910: patient, note date, one stroke), then the signature marker: a
** note record of type 53 with an empty text, in the real component's order. */
void StoreMarker(long patient, long date) {
  const KDB_SESSION session = KDB_StartSession(1);
  if (!session) return;
  const int32_t p32 = static_cast<int32_t>(patient), d32 = static_cast<int32_t>(date);
  if (const KDB_HANDLE signatures = KDB_OpenFile(session, 910)) {
    uint8_t record[168] = {};
    std::memcpy(record, &p32, 4);
    std::memcpy(record + 4, &d32, 4);
    std::memcpy(record + 128, "5,5", 3);
    KDB_AddRec(signatures, record);
    KDB_CloseFile(signatures);
  }
  if (const KDB_HANDLE notes = KDB_OpenFile(session, 44)) {
    uint8_t record[36] = {};
    record[0] = 53;
    const int32_t p = static_cast<int32_t>(patient), d = static_cast<int32_t>(date);
    std::memcpy(record + 2, &p, 4);
    std::memcpy(record + 6, &d, 4);
    KDB_AddRec(notes, record);
    KDB_CloseFile(notes);
  }
  KDB_EndSession(session);
}

}  // namespace

extern "C" {

long WINAPI TabletSignatureDialog(HWND owner, long isSigned, long patient, const char* name,
                                  long date) {
  ++g_calls;
  g_last = ProbeCall{};
  g_last.owner = owner;
  g_last.isSigned = static_cast<int>(isSigned);
  g_last.patient = patient;
  if (name) strncpy(g_last.name, name, sizeof(g_last.name) - 1);
  g_last.date = date;
  GetDlgItemTextA(owner, 930, g_last.noteText, sizeof(g_last.noteText));
  if (g_writeMarker && !isSigned) StoreMarker(patient, date);
  return g_result;
}

void WINAPI ProbeConfigure(int result, int writeMarker) {
  g_result = result;
  g_writeMarker = writeMarker;
}

int WINAPI ProbeCalls(void) { return g_calls; }

void WINAPI ProbeLastCall(ProbeCall* out) { *out = g_last; }

}  // extern "C"
