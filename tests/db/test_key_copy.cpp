/*
** test_key_copy.cpp - the descriptor-level searches copy the caller's key into a block that spans
** the index's whole key, whatever length the caller passes, with zeros past the caller's bytes;
** and the library tells each index's key length.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "db_fixture.h"
#include "descriptor_ops.h"
#include "error_state.h"
#include "keyed_ops.h"

namespace {

/* Data file 18, the patients: last name at 10 (21 bytes), first at 31 (16), middle initial at 47
** (2); index 20 is last, first, middle: a 39-byte key. */
enum { PATIENT_FILE = 18, PATIENT_ID_INDEX = 19, PATIENT_NAME_INDEX = 20, PATIENT_SIZE = 558 };

/* What the library was given as a search key: the size of the memory block it lies in and the
** bytes of the index's key length. */
void* g_realFind;
SIZE_T g_blockSize;
std::vector<unsigned char> g_keySeen;
short WINAPI SeeKey(KDB_HANDLE h, short index, const void* key, void* record) {
  const HGLOBAL block = GlobalHandle(key);
  g_blockSize = block ? GlobalSize(block) : 0;
  const size_t length = static_cast<size_t>(KDB_GetKeyLength(h, index));
  const unsigned char* k = static_cast<const unsigned char*>(key);
  g_keySeen.assign(k, k + (g_blockSize >= length ? length : 0));
  return reinterpret_cast<decltype(&KDB_FindRec)>(g_realFind)(h, index, key, record);
}

using KeyCopy = DbTest;

TEST_F(KeyCopy, TheLibraryTellsTheKeyLengthOfAFilesIndexes) {
  OtherSession other;
  const KDB_HANDLE patients = other.Open(PATIENT_FILE), notes = other.Open(NOTE_FILE);
  ASSERT_NE(patients, 0);
  const struct {
    KDB_HANDLE handle;
    short index, length, error;
  } cases[] = {
      {patients, PATIENT_NAME_INDEX, 39, 0},
      {patients, PATIENT_ID_INDEX, 4, 0},
      {notes, NOTE_INDEX, 9, 0},
      {patients, NOTE_INDEX, 0, 5},          // not an index of that file
      {patients, PATIENT_FILE, 0, 5},        // the data file itself has no key
      {patients + 77, PATIENT_ID_INDEX, 0, 22},  // not an open file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(KDB_GetKeyLength(c.handle, c.index), c.length);
    EXPECT_EQ(KDB_GetLastErrorNum(other.id()), c.error);
  }
}

TEST_F(KeyCopy, AnyKeyLengthIsCopiedIntoABlockSpanningTheIndexsKey) {
  OtherSession other;
  std::vector<unsigned char> patient(PATIENT_SIZE, 0);
  const long id = 42;
  memcpy(&patient[2], &id, 4);
  patient[10] = 'V';  // last name "V", no first name or middle initial
  ASSERT_TRUE(KDB_AddRec(other.Open(PATIENT_FILE), patient.data()));
  const FileDescriptor* d = DescriptorForFile(PATIENT_FILE);
  ReplacedEntry find(PE_KDB_FindRec, reinterpret_cast<void*>(SeeKey));
  g_realFind = find.real();
  for (short keyLength : {1, 2, 21, 39, 60}) {
    SCOPED_TRACE(keyLength);
    // the caller's buffer goes on past the length it passes with bytes that must not be copied
    std::vector<unsigned char> key(80, 0xEE);
    key[0] = 'V';
    for (int i = 1; i < std::min<int>(keyLength, 39); ++i) key[i] = 0;
    std::vector<unsigned char> record(PATIENT_SIZE);
    std::vector<unsigned char> expected(39, 0);
    std::copy(key.begin(), key.begin() + std::min<int>(keyLength, 39), expected.begin());
    for (int inFile = 0; inFile < 2; ++inFile) {
      SCOPED_TRACE(inFile ? "FindInFile" : "FindWithRetry");
      g_blockSize = 0;
      short failing = 0, r;
      if (inFile) {
        r = FindInFile(nullptr, d, PATIENT_NAME_INDEX, key.data(), keyLength, record.data(),
                       &failing);
      } else {
        ASSERT_EQ(OpenDescriptor(d), 1);
        r = FindWithRetry(nullptr, d, PATIENT_NAME_INDEX, key.data(), keyLength, record.data());
        CloseDescriptor(d);
      }
      EXPECT_GE(g_blockSize, static_cast<SIZE_T>(std::max<int>(keyLength, 39)));
      EXPECT_EQ(g_keySeen, expected);
      EXPECT_EQ(r, 0) << "the patient named V, found by a key of one character";
    }
  }
}

}  // namespace
