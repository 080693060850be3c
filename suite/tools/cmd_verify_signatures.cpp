/*
** cmd_verify_signatures.cpp - "pelloradb verify-signatures DIR": every signed clinical note
** whose stored text changed, after signing, other than by growing at its end, found in the
** record history (signed_changes.h gives the rule), each change with who made it, when, where
** and with which program, and what changed. Also reported: a signature marker deleted or
** rewritten (the note then shows as unsigned and can be edited).
**
** A note is signed when its signature marker (the note record of type 53 of its patient and date)
** exists, or existed: a deleted marker is found in the history. The moment of signing is the one
** the note's signature (data file 910) holds, on the local calendar; a deleted signature's is
** found in the history. Version times are compared with it on the local calendar of the computer
** running the command, to the second: a change in the second of signing counts as after it (a
** signature takes longer than a second to draw, so what the editor stored before the signing
** lies in an earlier second). A signed note without any signature record cannot be judged: that is said,
** and is not a finding.
**
** A signature that keeps the text it signed (signed_text.h) has more judged: the first write
** after signing must store a text that begins with it, and so must the note as it stands now,
** which also finds a note rewritten without the library (no version kept of that). A signature
** marker whose note is gone is reported when the history does not tell of its delete.
*/
#include "day_text.h"
#include "records/note_record.h"
#include "records/signature_record.h"
#include "shared/signed_text.h"
#include "signed_changes.h"
#include "text_change.h"
#include "tool_command.h"
#include "tool_session.h"
#include "version_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

int RunVerifySignatures(int argc, char** argv);
const ToolCommand kVerifySignatures = {
    "verify-signatures", "DIR",
    "reports every signed clinical note whose text changed after signing other than by growing "
    "at its end (appended notes), from the record history, with who changed it and when; the "
    "first write after signing is not judged, since the editor stores the note with its "
    "signature line, and any edit made before signing, then. A signed note deleted and a "
    "signature marker deleted or rewritten are reported too. Exit code 6 when any is found",
    RunVerifySignatures};
ToolCommandRegistrar registrar(kVerifySignatures);

namespace note = note_record;
namespace sig = signature_record;

struct NoteKey {
  long patient = 0, date = 0;
  bool operator<(const NoteKey& o) const {
    return patient != o.patient ? patient < o.patient : date < o.date;
  }
};

/* A record image of data file 44 as far as the check needs it. */
struct NoteImage {
  bool exists = false;
  int type = 0;
  NoteKey key;
  std::string text;
};

NoteImage ReadNoteImage(const unsigned char* r, long length) {
  NoteImage n;
  if (!r || length < note::kText.offset) return n;
  n.exists = true;
  n.type = GetU8(r, note::kType);
  n.key = {long(GetI32(r, note::kPatient)), long(GetI32(r, note::kDate))};
  const char* text = reinterpret_cast<const char*>(r) + note::kText.offset;
  n.text.assign(text, strnlen(text, size_t(length - note::kText.offset)));
  return n;
}

std::string NoteName(const NoteImage& n) {
  return "type " + std::to_string(n.type) + ", patient " + std::to_string(n.key.patient) +
         ", note of " + DayText(n.key.date);
}

/* What is known of one note's signing. */
struct Signing {
  long markerRecno = 0;       /* the newest marker's record number */
  bool timeKnown = false;     /* from the current signature */
  long long signedAt = 0;     /* local day * 86400 + seconds */
  long historyVersion = 0;    /* else from the newest deleted signature in the history */
  long long historySignedAt = 0;
  long changes = 0;           /* kept changes of its note records */
  bool Judged() const { return timeKnown || historyVersion; }
  long long At() const { return timeKnown ? signedAt : historySignedAt; }
};

/* One finding, printed in order of note and version. */
struct Finding {
  KDBA_VERSION version; /* without its images */
  std::string what;
};

using SignatureFixed = std::array<unsigned char, sig::kFixedSize>;

struct Check {
  std::map<NoteKey, Signing> signings;
  std::map<NoteKey, long long> signatures; /* the current signatures' moments */
  std::map<NoteKey, SignatureFixed> signedTexts; /* their fixed parts: the text signed */
  std::map<NoteKey, std::string> notes;         /* the clinical notes as they stand */
  std::map<NoteKey, bool> markers;              /* the markers as they stand */
  std::vector<std::pair<NoteKey, std::string>> standing; /* findings of no version */
  std::map<NoteKey, std::vector<Finding>> findings;
  long findingCount = 0;
  /* The record being gathered by the second walk of the note history. */
  long recno = -1;
  std::vector<KDBA_VERSION> versions; /* images not kept: see `images` */
  std::vector<std::pair<NoteImage, NoteImage>> images;
};

void AddFinding(Check& c, NoteKey key, const KDBA_VERSION& v, const std::string& what) {
  Finding f{v, what};
  f.version.before = f.version.after = nullptr;
  c.findings[key].push_back(f);
  ++c.findingCount;
}

/* "patient P, note of D, signed D T: version V, CHANGE of record @R on TIME, by ...", then what
** changed on a line of its own. */
std::string FindingBlock(NoteKey key, const Signing& s, const Finding& f) {
  const KDBA_VERSION& v = f.version;
  std::string head = "patient " + std::to_string(key.patient) + ", note of " + DayText(key.date);
  if (s.Judged()) {
    const long long at = s.At();
    char time[16];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", at % 86400 / 3600, at % 3600 / 60,
                  at % 60);
    head += ", signed " + DayText(long(at / 86400)) + " " + time;
  }
  return head + ": version " + std::to_string(v.version) + ", " + VersionChangeName(v.operation) +
         " of record @" + std::to_string(v.recno) + " on " + VersionTime(v.time) + ", " +
         VersionWho(v) + "\n    " + f.what;
}

/* First walk: the markers the history knows of, and every kept change of a marker. */
BOOL CALLBACK TakeMarker(void* context, const KDBA_VERSION* version) {
  Check& c = *static_cast<Check*>(context);
  const KDBA_VERSION& v = *version;
  const NoteImage before = ReadNoteImage(v.before, v.beforeLength),
                  after = ReadNoteImage(v.after, v.afterLength);
  for (const NoteImage* n : {&before, &after}) {
    if (n->exists && n->type == note::kSignature) {
      long& recno = c.signings[n->key].markerRecno;
      if (v.recno > recno) recno = v.recno;
    }
  }
  if (!before.exists || before.type != note::kSignature) return TRUE;
  if (!after.exists) {
    AddFinding(c, before.key, v,
               "the signature marker was deleted: the note shows as unsigned and can be edited");
  } else if (v.afterLength != v.beforeLength || std::memcmp(v.before, v.after, size_t(v.beforeLength))) {
    AddFinding(c, before.key, v,
               after.type == note::kSignature && !(after.key < before.key) && !(before.key < after.key)
                   ? "the signature marker was rewritten: its text was " + QuotedText(before.text) +
                         ", now " + QuotedText(after.text)
                   : "the signature marker was rewritten into " + NoteName(after) +
                         ": the note shows as unsigned and can be edited");
  }
  return TRUE;
}

/* The signatures in the history: the newest image of each signed note's signature. */
BOOL CALLBACK TakeSignature(void* context, const KDBA_VERSION* version) {
  Check& c = *static_cast<Check*>(context);
  const KDBA_VERSION& v = *version;
  if (!v.before || v.beforeLength < sig::kFixedSize) return TRUE;
  const NoteKey key{long(GetI32(v.before, sig::kPatient)), long(GetI32(v.before, sig::kNoteDate))};
  auto found = c.signings.find(key);
  if (found == c.signings.end() || v.version < found->second.historyVersion) return TRUE;
  found->second.historyVersion = v.version;
  found->second.historySignedAt =
      GetI32(v.before, sig::kSignedDate) * 86400LL + GetI32(v.before, sig::kSignedTime);
  return TRUE;
}

SignedNoteImage AsSeenBy(const NoteImage& n, NoteKey key) {
  SignedNoteImage s;
  if (!n.exists) return s;
  if (n.type != note::kClinical || n.key < key || key < n.key) {
    s.state = SignedNoteImage::kOther;
    return s;
  }
  s.state = SignedNoteImage::kNote;
  s.text = n.text;
  return s;
}

std::string Described(const SignedChangeFinding& f, const NoteImage& before, const NoteImage& after) {
  switch (f.kind) {
    case SignedChangeKind::kChanged:
      return "text changed at character " + std::to_string(f.position + 1) + ": was " +
             TextAround(f.was, f.position) + ", now " + TextAround(f.is, f.position);
    case SignedChangeKind::kCut:
      return "text cut short at character " + std::to_string(f.position + 1) + " (" +
             std::to_string(f.is.size()) + " of " + std::to_string(f.was.size()) +
             " characters left): it went on " + TextAround(f.was, f.position);
    case SignedChangeKind::kDeleted:
      return "the signed note was deleted; its text was " + TextAround(f.was, 0);
    case SignedChangeKind::kMovedAway:
      return "the signed note's record was rewritten into " + NoteName(after) + "; its text was " +
             TextAround(f.was, 0);
    case SignedChangeKind::kMovedIn:
      return "the record of " + NoteName(before) + " was rewritten into the signed note; its text "
             "now " + TextAround(f.is, 0);
    case SignedChangeKind::kNotAsSigned:
      return "the first write after signing stored a text other than the one signed: " +
             TextAround(f.is, 0);
  }
  return "changed";
}

/* The gathered record's changes, judged for each signed note its images held. */
void JudgeRecord(Check& c) {
  std::map<NoteKey, bool> keys;
  for (const auto& [before, after] : c.images)
    for (const NoteImage* n : {&before, &after})
      if (n->exists && n->type == note::kClinical && c.signings.count(n->key)) keys[n->key] = true;
  for (const auto& [key, unused] : keys) {
    Signing& s = c.signings[key];
    s.changes += long(c.versions.size());
    if (!s.Judged()) continue;
    std::vector<SignedNoteChange> changes;
    for (size_t i = 0; i < c.versions.size(); ++i)
      changes.push_back({VersionLocalSeconds(c.versions[i].time), c.versions[i].operation,
                         AsSeenBy(c.images[i].first, key), AsSeenBy(c.images[i].second, key)});
    SignedTextCheck asSigned;
    auto text = c.signedTexts.find(key);
    if (s.timeKnown && text != c.signedTexts.end() &&
        signed_text::Judge(text->second.data(), "") != signed_text::Verdict::kUnknown) {
      const unsigned char* record = text->second.data();
      asSigned = [record](const std::string& t) {
        return signed_text::Judge(record, t) == signed_text::Verdict::kBegins;
      };
    }
    for (const SignedChangeFinding& f :
         SignedNoteFindings(changes, s.At(), c.recno > s.markerRecno, asSigned)) {
      const auto& [before, after] = c.images[f.change];
      AddFinding(c, key, c.versions[f.change], Described(f, before, after));
    }
  }
  c.versions.clear();
  c.images.clear();
}

/* Second walk: the notes' changes, record by record. */
BOOL CALLBACK TakeNoteChange(void* context, const KDBA_VERSION* version) {
  Check& c = *static_cast<Check*>(context);
  if (version->recno != c.recno) JudgeRecord(c);
  c.recno = version->recno;
  KDBA_VERSION v = *version;
  v.before = v.after = nullptr;
  c.versions.push_back(v);
  c.images.emplace_back(ReadNoteImage(version->before, version->beforeLength),
                        ReadNoteImage(version->after, version->afterLength));
  return TRUE;
}

/* The current markers and the current signatures' moments, through the session. */
int ReadCurrent(ToolSession& db, Check& c) {
  const KDB_HANDLE notes = db.OpenFile(note::kFile);
  if (!notes) return kToolExitFailure;
  unsigned char fixed[sig::kFixedSize + 1] = {};
  while (KDB_NextRec(notes, note::kFile, fixed)) {
    const NoteKey key{long(GetI32(fixed, note::kPatient)), long(GetI32(fixed, note::kDate))};
    if (GetU8(fixed, note::kType) == note::kClinical) {
      std::string whole(size_t(KDB_GetVarRecLength(notes)) + 1, '\0');
      if (!KDB_ReadEntireVarRec(notes, &whole[0])) break;
      c.notes[key] = ReadNoteImage(reinterpret_cast<const unsigned char*>(whole.data()),
                                   long(whole.size())).text;
    }
    if (GetU8(fixed, note::kType) != note::kSignature) continue;
    c.markers[key] = true;
    long& recno = c.signings[key].markerRecno;
    recno = std::max(recno, KDB_GetFilePos(notes));
  }
  const short error = db.LastError();
  KDB_CloseFile(notes);
  if (error != KDB_ERR_NOT_FOUND) return db.Fail("reading the notes");
  // A database made before the signature file existed has none: its notes cannot be judged.
  const KDB_HANDLE signatures = KDB_OpenFile(db.Session(), sig::kFile);
  if (!signatures) return kToolExitOk;
  while (KDB_NextRec(signatures, sig::kFile, fixed)) {
    const NoteKey key{long(GetI32(fixed, sig::kPatient)), long(GetI32(fixed, sig::kNoteDate))};
    c.signatures[key] = GetI32(fixed, sig::kSignedDate) * 86400LL + GetI32(fixed, sig::kSignedTime);
    std::copy(fixed, fixed + sig::kFixedSize, c.signedTexts[key].begin());
  }
  const short sigError = db.LastError();
  KDB_CloseFile(signatures);
  if (sigError != KDB_ERR_NOT_FOUND) return db.Fail("reading the signatures");
  return kToolExitOk;
}

/* What the notes as they stand show that no kept change tells: a signed note whose text does
** not begin with the text signed, a marker whose note is gone. Only for notes with no finding
** of their history, which would say it already. */
void JudgeStanding(Check& c) {
  for (const auto& [key, s] : c.signings) {
    if (!c.markers.count(key) || c.findings.count(key)) continue;
    auto note = c.notes.find(key);
    if (note == c.notes.end()) {
      c.standing.emplace_back(key, "the signature marker stands, but its note is gone, and the "
                                   "history keeps no delete of it: removed without the library");
      continue;
    }
    auto text = c.signedTexts.find(key);
    if (text != c.signedTexts.end() &&
        signed_text::Judge(text->second.data(), note->second) == signed_text::Verdict::kDiffers)
      c.standing.emplace_back(key, "the note's text as it stands does not begin with the text "
                                   "signed, and the history keeps no change of it: rewritten "
                                   "without the library; it reads " + TextAround(note->second, 0));
  }
  c.findingCount += long(c.standing.size());
}

int HistoryFailed(const char* dir, short e) {
  if (e == 2) {
    std::fprintf(stderr, "pelloradb verify-signatures: there is no practice database in %s\n", dir);
    return kToolExitNoDatabase;
  }
  std::fprintf(stderr, "pelloradb verify-signatures: the history of %s cannot be read (error %d); "
                       "run \"pelloradb check %s\"\n", dir, e, dir);
  return e == 90 || e == 91 ? kToolExitNoDatabase : kToolExitFailure;
}

int RunVerifySignatures(int argc, char** argv) {
  if (argc != 2) return ToolUsage(kVerifySignatures, "expected the data folder");
  const char* dir = argv[1];
  Check c;
  {
    ToolSession db("verify-signatures");
    if (const int rc = db.Open(dir)) return rc;
    if (const int rc = ReadCurrent(db, c)) return rc;
  }
  if (const short e = KDBA_ListHistory(dir, note::kFile, -1, TakeMarker, &c)) return HistoryFailed(dir, e);
  // Each marker, current or deleted, with its signature; a signature without one signs nothing.
  for (auto& [key, s] : c.signings) {
    auto found = c.signatures.find(key);
    if (found == c.signatures.end()) continue;
    s.timeKnown = true;
    s.signedAt = found->second;
  }
  const short e910 = KDBA_ListHistory(dir, sig::kFile, -1, TakeSignature, &c);
  if (e910 && e910 != KDB_ERR_NO_FILE) return HistoryFailed(dir, e910);
  if (const short e = KDBA_ListHistory(dir, note::kFile, -1, TakeNoteChange, &c)) return HistoryFailed(dir, e);
  JudgeRecord(c);
  JudgeStanding(c);

  std::printf("# signed notes of %s: %zu\n", dir, c.signings.size());
  for (const auto& [key, s] : c.signings) {
    if (!s.Judged() && s.changes)
      std::printf("patient %ld, note of %s: signed, but no signature record tells when; its %ld "
                  "kept change(s) are not judged\n",
                  key.patient, DayText(key.date).c_str(), s.changes);
    for (const auto& [standingKey, what] : c.standing)
      if (!(standingKey < key) && !(key < standingKey))
        std::printf("patient %ld, note of %s: %s\n", key.patient, DayText(key.date).c_str(),
                    what.c_str());
    auto found = c.findings.find(key);
    if (found == c.findings.end()) continue;
    std::vector<Finding>& list = found->second;
    std::stable_sort(list.begin(), list.end(),
                     [](const Finding& a, const Finding& b) {
                       return a.version.version < b.version.version;
                     });
    for (const Finding& f : list) std::printf("%s\n", FindingBlock(key, s, f).c_str());
  }
  if (!c.findingCount) {
    std::printf("# no signed note changed other than by growing at its end\n");
    return kToolExitOk;
  }
  if (c.findingCount > long(c.standing.size()))
    std::printf("# %ld change(s) of signed notes other than growth at their end, in %zu note(s)\n",
                c.findingCount - long(c.standing.size()), c.findings.size());
  if (!c.standing.empty())
    std::printf("# %zu signed note(s) stand changed or gone without a kept change\n",
                c.standing.size());
  return kToolExitFindings;
}

}  // namespace
