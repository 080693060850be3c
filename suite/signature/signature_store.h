/*
** signature_store.h - storing and reading the signature of a clinical note in the practice
** database: the signature in the signature file (data file 910) and the note's signature marker
** (a note record of type 53, data file 44).
**
** The library writes each record in a transaction of its own, so the two records are written in
** an order that never leaves a marker without its signature:
**   1. the signature file is opened exclusively, so that two workstations never sign one note at
**      once (a signature being read elsewhere is waited for, about a second);
**   2. a marker already there means the note is signed: nothing is written;
**   3. the signature is written (a signature without a marker, left by an earlier failure, is
**      rewritten);
**   4. the marker is added;
**   5. when the marker cannot be added, the signature just written is deleted again.
** Should that delete fail too (or the process end between 3 and 4), a signature without a
** marker remains. It is harmless: only a marker makes a note signed, a signature is trusted only
** together with its marker, and the next signing of the note replaces it.
*/
#pragma once

#include <string>

#include "signature_image.h"

namespace fenwirt {

enum class StoreStatus {
  kStored,
  kAlreadySigned, /* the note has a marker: nothing written */
  kBusy,          /* another session holds the signature file: nothing written */
  kNoDatabase,    /* no session could be started: nothing written */
  kFailed         /* the library refused a step (error, file): nothing is left of this signing,
                     unless orphanLeft */
};

struct StoreResult {
  StoreStatus status = StoreStatus::kFailed;
  short error = 0, file = 0; /* the library's numbers of the step that failed */
  bool orphanLeft = false;   /* the signature could not be taken back (see above) */
};

/* Stores `s` with its marker, as above. `dateText` is the signing date as the suite shows it, for
** the marker's text. */
StoreResult StoreSignature(const SignatureData& s, const std::string& dateText);

enum class ReadStatus {
  kFound,
  kNone,       /* no signature stored for the note */
  kDamaged,    /* found, but its strokes cannot be read (the other fields are in the result) */
  kBusy,       /* the signature file is held by another session */
  kNoDatabase,
  kFailed
};

struct ReadResult {
  ReadStatus status = ReadStatus::kFailed;
  short error = 0, file = 0;
};

/* Reads the signature of the note of `patient` and `noteDate` into `s`. */
ReadResult ReadSignature(long patient, long noteDate, SignatureData* s);

/* The patient's name packed by the utility library ("Last, First M", at most 40 characters);
** "" when the patient cannot be found. */
std::string PatientName(long patient);

}  // namespace fenwirt
