/*
** dentition_state.h - the working state of condition gathering and its rules as plain
** functions: a state per tooth position that the patient's history entries change one by one,
** and the count of that state into the condition summary (records/condition_summary.h).
**
** A run resets the state, applies every history entry up to the date in the history's order,
** and counts once at the end; nothing here touches the database.
*/
#ifndef TORVANE_SERVICES_DENTITION_STATE_H
#define TORVANE_SERVICES_DENTITION_STATE_H

#include <cstdint>

#include "condition_codes.h"
#include "tooth_tables.h"

enum { kSurfaces = 5 };

/* The per-tooth findings other than caries and losses. */
enum ToothFinding {
  kFindingDeepCaries,
  kFindingPeriapicalAbscess,
  kFindingRecurrentCaries,
  kFindingNonFunctional,
  kFindingFracturedTooth,
  kFindingFracturedRestoration,
  kFindingPoorMargin,
  kFindingOpenContactDistal,
  kFindingOpenContactMesial,
  kFindingUnerupted,
  kToothFindingCount
};

struct ToothState {
  bool present;
  bool missing;
  bool missingRecently;
  bool missingLongAgo;
  bool primaryLostRecently;
  bool primaryLostLongAgo;
  uint16_t caries[kSurfaces]; /* caries entries per surface */
  bool finding[kToothFindingCount];
};

struct DentitionState {
  ToothState tooth[kToothPositions + 1]; /* by position 1-52; 0 unused */
  bool contactOpen[kContactPositions];   /* marked while counting */
  bool quadrant[kQuadrantCount];         /* marked while counting */
};

/* A history entry with its procedure code, as the rules read them. */
struct ConditionEntry {
  uint8_t kind;          /* kind letter */
  int32_t date;          /* day number of the entry */
  int32_t endDate;       /* findings: the day the finding ended, 0 = open */
  int tooth;             /* 1-52 for a tooth */
  uint8_t surfaces[kSurfaces];
  char code[12];         /* the code text without leading and trailing blanks */
  uint8_t cariesExempt;  /* code byte 192: caries surfaces count only when 0 */
  uint8_t dentition;     /* code byte 193: 2 switches the tooth's dentition */
};

enum { kDentitionSwitch = 2 };

/* The entry of a history record image and the image of its procedure code record (a zeroed
** image when the code could not be read: an empty code text). At most 11 characters of the
** code text are used. */
ConditionEntry ReadConditionEntry(const uint8_t* history, const uint8_t* procedureCode);

/* Whether an entry of kind `kind` dated `date` takes part as of day `asOf`: kinds 'Z' and '_'
** and entries after the day do not (and need no code lookup). */
bool EntryTakesPart(uint8_t kind, int32_t date, int32_t asOf);

/* The state of a dentition with nothing recorded: the 32 permanent teeth present. */
void ResetDentition(DentitionState* state);

/* Applies one entry that takes part as of `asOf`; `cutoff` is `asOf` one year earlier: an entry
** on or after it is recent, before it long ago. */
void ApplyEntry(DentitionState* state, const ConditionEntry& entry, const ConditionCodes& codes,
                int32_t asOf, int32_t cutoff);

/* Counts the state into the 60-byte condition summary, adding to its counters. */
void CountDentition(DentitionState* state, uint8_t* summary);

#endif
