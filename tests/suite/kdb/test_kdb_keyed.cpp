// Keyed operations of PLRDB32.dll on a real database: exact and range searches, neighbours,
// sets by key prefix both ways, adds with library-given record numbers, rewrites that move a
// record to another key, deletes, and the session's last numbers after each call.
#include "kdb_test.h"

namespace {

using Ids = std::vector<long>;

class KdbKeyed : public KdbTest {
 protected:
  /* Patients with ids that sort differently as bytes than as numbers. */
  void AddPatients(KDB_HANDLE h) {
    for (long id : {10L, -5L, 300L, 2L}) Add(h, Patient(id, "Name" + std::to_string(id)));
  }
};

struct SearchCase {
  const char* name;
  short(WINAPI* op)(KDB_HANDLE, short, const void*, void*);
  long key;
  long found; /* patient id found, 0 = none (error 101) */
};

TEST_F(KdbKeyed, SearchesOrderSignedKeysNumerically) {
  KDB_HANDLE h = Open(18);
  AddPatients(h);
  const SearchCase cases[] = {
      {"find present", KDB_FindRec, 10, 10},
      {"find negative", KDB_FindRec, -5, -5},
      {"find absent", KDB_FindRec, 3, 0},
      {"at or above between", KDB_GreaterThanOrEqualRec, 3, 10},
      {"at or above below all", KDB_GreaterThanOrEqualRec, -100, -5},
      {"at or above past all", KDB_GreaterThanOrEqualRec, 301, 0},
      {"at or below between", KDB_LessThanOrEqualRec, 9, 2},
      {"at or below equal", KDB_LessThanOrEqualRec, 300, 300},
      {"at or below 2 before 10", KDB_LessThanOrEqualRec, 11, 10},
      {"at or below under all", KDB_LessThanOrEqualRec, -6, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rec key = Key32(c.key), rec(558, 0xCC);
    short ok = c.op(h, 19, key.data(), rec.data());
    if (c.found) {
      ASSERT_NE(ok, 0) << "error " << Error();
      EXPECT_EQ(Get32(rec, 2), c.found);
      EXPECT_EQ(KDB_GetLastResultNum(s_), 0);
    } else {
      EXPECT_EQ(ok, 0);
      EXPECT_EQ(KDB_GetLastResultNum(s_), 101);
      EXPECT_EQ(Error(), 101);
      EXPECT_EQ(KDB_GetLastFileNum(s_), 19);
    }
  }
}

TEST_F(KdbKeyed, NextAndPreviousWalkAnIndexToBothEnds) {
  KDB_HANDLE h = Open(18);
  AddPatients(h);
  Rec rec(558), key = Key32(-1000);
  ASSERT_NE(KDB_GreaterThanOrEqualRec(h, 19, key.data(), rec.data()), 0);
  Ids forward{Get32(rec, 2)};
  while (KDB_NextRec(h, 19, rec.data())) forward.push_back(Get32(rec, 2));
  EXPECT_EQ(Error(), 101);
  EXPECT_EQ(forward, (Ids{-5, 2, 10, 300}));
  Ids backward;
  while (KDB_PrevRec(h, 19, rec.data())) backward.push_back(Get32(rec, 2));
  EXPECT_EQ(backward, (Ids{10, 2, -5}));
  // On a file without a current record the walk starts at an end; the data file's own number
  // walks in record-number order (the order of adding).
  KDB_HANDLE fresh = Open(18);
  Ids added;
  while (KDB_NextRec(fresh, 18, rec.data())) added.push_back(Get32(rec, 2));
  EXPECT_EQ(added, (Ids{10, -5, 300, 2}));
  KDB_HANDLE fromEnd = Open(18);
  ASSERT_NE(KDB_PrevRec(fromEnd, 19, rec.data()), 0);
  EXPECT_EQ(Get32(rec, 2), 300);
  // Text keys ignore case: names order Adams, baker, Smith whatever their spelling.
  KDB_HANDLE names = Open(18);
  Rec name(39, 0);
  ASSERT_NE(KDB_GreaterThanOrEqualRec(names, 20, name.data(), rec.data()), 0);
  Ids byName{Get32(rec, 2)};
  while (KDB_NextRec(names, 20, rec.data())) byName.push_back(Get32(rec, 2));
  EXPECT_EQ(byName, (Ids{-5, 10, 2, 300})); /* Name-5, Name10, Name2, Name300 */
}

TEST_F(KdbKeyed, TextKeysCompareWithoutCaseAndIgnoreBytesAfterTheText) {
  KDB_HANDLE h = Open(18);
  Rec p = Patient(7, "smith", "anna");
  p[10 + 6] = 'Q'; /* garbage after the last name's zero byte */
  Add(h, p);
  Rec key(39, 0), rec(558);
  std::memcpy(&key[0], "SMITH", 5);
  std::memcpy(&key[21], "Anna", 4);
  ASSERT_NE(KDB_FindRec(h, 20, key.data(), rec.data()), 0) << Error();
  EXPECT_EQ(Get32(rec, 2), 7);
}

struct SetCase {
  const char* name;
  short index;
  Rec key;
  short prefix;
  Ids members; /* transaction numbers (history) or dates (notes), in index order */
};

TEST_F(KdbKeyed, SetsByPrefixWalkForwardAndBackward) {
  KDB_HANDLE hist = Open(55);
  Add(hist, History(2, 'Z', 200, 1));
  Add(hist, History(10, 'Z', 100, 2));
  Add(hist, History(2, 'a', 50, 3));
  Add(hist, History(2, 'Z', 100, 4));
  Add(hist, History(-1, 'Z', 100, 5));
  Add(hist, History(2, 'Z', 100, 6)); /* duplicate key of 4: after it, in insertion order */
  KDB_HANDLE notes = Open(44);
  for (long date : {30L, 10L, 20L}) Add(notes, Note(6, 2, date, "n"));
  Add(notes, Note(6, 3, 5, "other patient"));
  Add(notes, Note(30, 2, 1, "other type"));

  Rec pz(5, 0);
  Put32(pz, 0, 2);
  pz[4] = 'Z';
  const SetCase cases[] = {
      {"1 byte: note type", 45, NoteKey(6, 0, 0), 1, {10, 20, 30, 5}},
      {"4 bytes: patient", 56, Key32(2), 4, {4, 6, 1, 3}},
      {"5 bytes: patient and kind", 56, pz, 5, {4, 6, 1}},
      {"5 bytes: note type and patient", 45, NoteKey(6, 2, 0), 5, {10, 20, 30}},
      {"9 bytes: one note", 45, NoteKey(6, 2, 20, 0xEE), 9, {20}},
      {"0 bytes: whole index", 56, Key32(0), 0, {5, 4, 6, 1, 3, 2}},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    KDB_HANDLE h = c.index == 45 ? notes : hist;
    const int field = 6; /* the note date and the transaction number are both at 6 */
    Rec rec(154, 0);
    KDB_SET set = KDB_StartSet(h, c.index, 0, c.key.data(), rec.data(), c.prefix);
    ASSERT_NE(set, 0) << "error " << Error();
    Ids forward{Get32(rec, field)};
    while (KDB_NextRecInSet(set, rec.data())) forward.push_back(Get32(rec, field));
    EXPECT_EQ(Error(), 101);
    EXPECT_EQ(forward, c.members);
    EXPECT_NE(KDB_EndSet(set), 0);

    set = KDB_StartSet(h, c.index, 1, c.key.data(), rec.data(), c.prefix);
    ASSERT_NE(set, 0);
    Ids backward{Get32(rec, field)};
    while (KDB_PrevRecInSet(set, rec.data())) backward.push_back(Get32(rec, field));
    EXPECT_EQ(Ids(c.members.rbegin(), c.members.rend()), backward);
    // Past the start the set turns round: the next member is the second one.
    if (c.members.size() > 1) {
      ASSERT_NE(KDB_NextRecInSet(set, rec.data()), 0);
      EXPECT_EQ(Get32(rec, field), c.members[1]);
    }
  }
}

TEST_F(KdbKeyed, ProcedureCodesAnswerSearchesNeighboursAndSetsInKeyOrder) {
  // A server store answers the procedure codes' unlocked reads from a copy of the whole file:
  // every kind of search, step and set must find what the index order says, duplicates in the
  // order they were added, and a set longer than a fetch batch whole, both ways.
  KDB_HANDLE h = Open(1);
  auto code = [](const std::string& text, long id) {
    Rec r(469, 0);
    std::memcpy(r.data(), text.data(), text.size());
    Put32(r, 12, id);
    return r;
  };
  /* Code text order, without case: A1 (2), B1 (1), B1 (3), b2 (5), C1 (4). */
  for (auto [text, id] : {std::pair<const char*, long>{"B1", 1}, {"A1", 2}, {"B1", 3}, {"C1", 4},
                          {"b2", 5}})
    Add(h, code(text, id));
  auto text = [](const std::string& t) {
    Rec k(12, 0);
    std::memcpy(k.data(), t.data(), t.size());
    return k;
  };
  Rec rec(469);
  const auto id = [&rec] { return Get32(rec, 12); };
  /* A search, then neighbour steps until none: the ids met. */
  struct Case {
    const char* name;
    short(WINAPI* search)(KDB_HANDLE, short, const void*, void*);
    short index;
    Rec key;
    bool next;
    Ids met;
  };
  const Case cases[] = {
      {"find a duplicate, then next", KDB_FindRec, 3, text("B1"), true, {1, 3, 5, 4}},
      {"find the last, then previous", KDB_FindRec, 3, text("c1"), false, {4, 5, 3, 1, 2}},
      {"at or above between keys", KDB_GreaterThanOrEqualRec, 3, text("B10"), true, {5, 4}},
      {"at or below between keys", KDB_LessThanOrEqualRec, 3, text("B10"), false, {3, 1, 2}},
      {"at or above past the end", KDB_GreaterThanOrEqualRec, 3, text("D"), true, {}},
      {"at or below before the start", KDB_LessThanOrEqualRec, 3, text("A"), false, {}},
      {"find by id, then next", KDB_FindRec, 2, Key32(3), true, {3, 4, 5}},
      {"find a missing id", KDB_FindRec, 2, Key32(9), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ids met;
    if (c.search(h, c.index, c.key.data(), rec.data())) {
      met.push_back(id());
      while ((c.next ? KDB_NextRec : KDB_PrevRec)(h, c.index, rec.data())) met.push_back(id());
    }
    EXPECT_EQ(Error(), 101);
    EXPECT_EQ(met, c.met);
  }
  Rec b = text("B");
  for (short fromEnd : {0, 1}) {
    KDB_SET set = KDB_StartSet(h, 3, fromEnd, b.data(), rec.data(), 1);
    ASSERT_NE(set, 0) << "error " << Error();
    Ids met{id()};
    while ((fromEnd ? KDB_PrevRecInSet : KDB_NextRecInSet)(set, rec.data())) met.push_back(id());
    EXPECT_EQ(met, fromEnd ? Ids({5, 3, 1}) : Ids({1, 3, 5}));
  }

  Ids many;
  for (long n = 100; n < 250; ++n) {
    Add(h, code("Z" + std::to_string(n), n));
    many.push_back(n);
  }
  Rec z = text("Z");
  for (short fromEnd : {0, 1}) {
    KDB_SET set = KDB_StartSet(h, 3, fromEnd, z.data(), rec.data(), 1);
    ASSERT_NE(set, 0) << "error " << Error();
    Ids met{id()};
    while ((fromEnd ? KDB_PrevRecInSet : KDB_NextRecInSet)(set, rec.data())) met.push_back(id());
    EXPECT_EQ(met, fromEnd ? Ids(many.rbegin(), many.rend()) : many);
  }
}

TEST_F(KdbKeyed, EmptySetsAndBadPrefixesFail) {
  KDB_HANDLE notes = Open(44);
  Add(notes, Note(6, 2, 10, "n"));
  Rec rec(36), key = NoteKey(6, 9, 0);
  EXPECT_EQ(KDB_StartSet(notes, 45, 0, key.data(), rec.data(), 5), 0);
  EXPECT_EQ(Error(), 101);
  key = NoteKey(6, 2, 0);
  // A prefix ending inside the patient id (an integer) has no meaning in key order.
  EXPECT_EQ(KDB_StartSet(notes, 45, 0, key.data(), rec.data(), 3), 0);
  EXPECT_EQ(Error(), 4);
  EXPECT_EQ(KDB_StartSet(notes, 45, 0, key.data(), rec.data(), -1), 0);
  EXPECT_EQ(Error(), 4);
  // A prefix longer than the key is the whole key.
  EXPECT_NE(KDB_StartSet(notes, 45, 0, NoteKey(6, 2, 10).data(), rec.data(), 13), 0);
}

TEST_F(KdbKeyed, ASetStartReadsNoKeyByteBeyondThePrefix) {
  KDB_HANDLE h = Open(6);
  for (char id : {'B', 'A'}) {
    Rec r(667, 0);
    r[0] = 1; /* provider */
    std::memset(&r[1], id, 4);
    Add(h, r);
  }
  // The 1-byte key is the last byte before a page that may not be read.
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  uint8_t* pages = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
  uint8_t* key = pages + si.dwPageSize - 1;
  *key = 1;
  Rec rec(667);
  KDB_SET set = KDB_StartSet(h, 7, 0, key, rec.data(), 1);
  ASSERT_NE(set, 0) << Error();
  EXPECT_EQ(rec[1], 'A');
  ASSERT_NE(KDB_NextRecInSet(set, rec.data()), 0);
  EXPECT_EQ(rec[1], 'B');
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST_F(KdbKeyed, NoteKeyOfThirteenBytesMatchesOnTheNineKeyBytes) {
  KDB_HANDLE h = Open(44);
  Add(h, Note(6, 2, 100, "first"));
  Add(h, Note(6, 2, 101, "second"));
  for (uint8_t tail : {uint8_t(0), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(tail));
    Rec key = NoteKey(6, 2, 100, tail), rec(36);
    ASSERT_NE(KDB_FindRec(h, 45, key.data(), rec.data()), 0) << Error();
    EXPECT_EQ(GetText(rec, 10), "first");
    ASSERT_NE(KDB_GreaterThanOrEqualRec(h, 45, key.data(), rec.data()), 0);
    EXPECT_EQ(GetText(rec, 10), "first");
    ASSERT_NE(KDB_LessThanOrEqualRec(h, 45, key.data(), rec.data()), 0);
    EXPECT_EQ(GetText(rec, 10), "first");
  }
}

TEST_F(KdbKeyed, RewriteMovesARecordToItsNewKey) {
  KDB_HANDLE h = Open(113);
  Rec exam(730, 0), rec(730);
  Put32(exam, 2, 2);
  Put32(exam, 6, 100);
  Add(h, exam);
  Put32(exam, 2, 2);
  Put32(exam, 6, 400);
  Add(h, exam);
  ASSERT_NE(KDB_FindRec(h, 114, Key32x2(2, 100).data(), rec.data()), 0);
  long pos = KDB_GetFilePos(h);
  Put32(rec, 6, 300);
  rec[700] = 'x';
  ASSERT_NE(KDB_WriteRec(h, rec.data()), 0) << Error();
  EXPECT_EQ(KDB_FindRec(h, 114, Key32x2(2, 100).data(), rec.data()), 0);
  EXPECT_EQ(Error(), 101);
  ASSERT_NE(KDB_FindRec(h, 114, Key32x2(2, 300).data(), rec.data()), 0);
  EXPECT_EQ(KDB_GetFilePos(h), pos);
  EXPECT_EQ(rec[700], 'x');
  ASSERT_NE(KDB_NextRec(h, 114, rec.data()), 0);
  EXPECT_EQ(Get32(rec, 6), 400);
  // Moving it onto a key that another exam holds is refused and changes nothing.
  ASSERT_NE(KDB_FindRec(h, 114, Key32x2(2, 300).data(), rec.data()), 0);
  Put32(rec, 6, 400);
  EXPECT_EQ(KDB_WriteRec(h, rec.data()), 0);
  EXPECT_EQ(Error(), 48);
  EXPECT_NE(KDB_FindRec(h, 114, Key32x2(2, 300).data(), rec.data()), 0);
}

TEST_F(KdbKeyed, AddRefusesDuplicateUniqueKeysAndGivesRecordNumbers) {
  KDB_HANDLE p = Open(18);
  Add(p, Patient(5));
  Rec again = Patient(5);
  EXPECT_EQ(KDB_AddRec(p, again.data()), 0);
  EXPECT_EQ(Error(), 48);
  EXPECT_EQ(KDB_GetLastFileNum(s_), 18);
  // Treatment-plan cases are numbered by the library, at offset 2, and found by that number.
  KDB_HANDLE cases = Open(291); /* opened by an index number: the data file 289 */
  Rec c(166, 0), rec(166);
  Put32(c, 6, 2);
  c[11] = 1;
  ASSERT_NE(KDB_AddRec(cases, c.data()), 0) << Error();
  long first = Get32(c, 2);
  ASSERT_NE(KDB_AddRec(cases, c.data()), 0);
  long second = Get32(c, 2);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  ASSERT_NE(KDB_FindRec(cases, 290, Key32(second).data(), rec.data()), 0);
  EXPECT_EQ(Get32(rec, 2), second);
  EXPECT_EQ(KDB_GetFilePos(cases), second);
}

TEST_F(KdbKeyed, IndexNumbersResolveWithinTheOpenDataFile) {
  // A search names an index of the handle's own data file; another file's index is refused.
  KDB_HANDLE users = Open(900);
  Rec user(128, 0), rec(128);
  PutText(user, 4, "Admin");
  ASSERT_NE(KDB_AddRec(users, user.data()), 0) << Error();
  long number = Get32(user, 0);
  EXPECT_GT(number, 0) << "the user number is given by the library";
  ASSERT_NE(KDB_FindRec(users, 902, Key32(number).data(), rec.data()), 0) << Error();
  EXPECT_EQ(GetText(rec, 4), "Admin");
  Rec login(21, 0);
  PutText(login, 0, "ADMIN");
  ASSERT_NE(KDB_FindRec(users, 901, login.data(), rec.data()), 0);
  EXPECT_EQ(Get32(rec, 0), number);

  KDB_HANDLE caseNotes = Open(302);
  Rec note(187, 0), back(187);
  Put32(note, 6, 41);
  ASSERT_NE(KDB_AddRec(caseNotes, note.data()), 0) << Error();
  EXPECT_EQ(KDB_FindRec(caseNotes, 902, Key32(number).data(), back.data()), 0)
      << "902 is an index of the users' file, not of the case notes";
  EXPECT_EQ(Error(), 5);
  ASSERT_NE(KDB_NextRec(Open(302), 302, back.data()), 0);
  EXPECT_EQ(Get32(back, 6), 41);
}

TEST_F(KdbKeyed, DeleteRemovesARecordFromEveryIndex) {
  KDB_HANDLE h = Open(18);
  AddPatients(h);
  Rec rec(558);
  ASSERT_NE(KDB_FindRec(h, 19, Key32(2).data(), rec.data()), 0);
  ASSERT_NE(KDB_DeleteCurRec(h), 0) << Error();
  EXPECT_EQ(KDB_DeleteCurRec(h), 0);
  EXPECT_EQ(Error(), 24);
  // The walk goes on from where the deleted record stood.
  ASSERT_NE(KDB_NextRec(h, 19, rec.data()), 0);
  EXPECT_EQ(Get32(rec, 2), 10);
  EXPECT_EQ(KDB_FindRec(h, 19, Key32(2).data(), rec.data()), 0);
  Rec name(39, 0);
  PutText(name, 0, "Name2");
  EXPECT_EQ(KDB_FindRec(h, 20, name.data(), rec.data()), 0);
  EXPECT_EQ(Error(), 101);
}

TEST_F(KdbKeyed, CallsWithBadArgumentsFailWithTheirErrors) {
  KDB_HANDLE h = Open(18);
  Rec rec(558), key = Key32(1);
  EXPECT_EQ(KDB_FindRec(h, 19, nullptr, rec.data()), 0);
  EXPECT_EQ(Error(), 4);
  EXPECT_EQ(KDB_FindRec(h, 19, key.data(), nullptr), 0);
  EXPECT_EQ(Error(), 4);
  EXPECT_EQ(KDB_AddRec(h, nullptr), 0);
  EXPECT_EQ(Error(), 4);
  EXPECT_EQ(KDB_FindRec(h, 45, key.data(), rec.data()), 0); /* index of another file */
  EXPECT_EQ(Error(), 5);
  EXPECT_EQ(KDB_WriteRec(h, rec.data()), 0);
  EXPECT_EQ(Error(), 24);
  EXPECT_EQ(KDB_OpenFile(s_, 4000), 0);
  EXPECT_EQ(Error(), 5);
  EXPECT_EQ(KDB_LKISAM(s_, 9), 0);
  EXPECT_EQ(Error(), 4);
  ASSERT_NE(KDB_CloseFile(h), 0);
  EXPECT_EQ(KDB_FindRec(h, 19, key.data(), rec.data()), 0);
  EXPECT_EQ(Error(), 22);
  EXPECT_EQ(KDB_GetLastResultNum(12345), 12);
  EXPECT_EQ(KDB_OpenFile(12345, 18), 0);
  EXPECT_EQ(KDB_GetAccessMode(s_), 1);
  KDB_SESSION admin = NewSession();
  EXPECT_EQ(KDB_GetAccessMode(admin), 1);
  KDB_SESSION two = KDB_StartSession(2);
  ASSERT_NE(two, 0);
  sessions_.push_back(two);
  EXPECT_EQ(KDB_GetAccessMode(two), 2);
  EXPECT_EQ(KDB_StartSession(3), 0);
  EXPECT_EQ(KDB_GetAccessMode(12345), 0);
}

}  // namespace
