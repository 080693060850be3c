/*
** condition_codes.h - which procedure code stands for which finding of the condition summary:
** sixteen settings of section "CLINICALRECORD", each with the suite's default code, read at
** every run.
*/
#ifndef TORVANE_SERVICES_CONDITION_CODES_H
#define TORVANE_SERVICES_CONDITION_CODES_H

#include <cstdint>

/* The findings in the order of the settings table. */
enum ConditionKey {
  kToothMissGT1,        /* tooth missing for more than a year */
  kToothMissByDate,     /* tooth missing, dated by the procedure */
  kPremPrimLossGT1,     /* premature loss of a primary tooth more than a year ago */
  kPremPrimLossByDate,  /* premature loss of a primary tooth, dated by the procedure */
  kDeepDenCemCaries,    /* deep dentin or cementum caries */
  kNormalCaries,        /* caries, counted by surface */
  kIncipientCaries,     /* read, counted by no rule */
  kRecurCariesSurfRest, /* recurrent caries at a restored surface */
  kRestPoorMargInt,     /* restoration with poor marginal integrity */
  kFracturedRest,       /* fractured restoration */
  kFractToothNeedRest,  /* fractured tooth needing a restoration */
  kNonFuncTooth,        /* non-functional tooth */
  kOpenContactMesial,   /* open contact on the mesial side */
  kOpenContactDistal,   /* open contact on the distal side */
  kUneruptedTooth,      /* unerupted tooth */
  kPeriapicalAbs,       /* periapical abscess */
  kConditionKeyCount
};

/* The settings section and the size of each code's buffer (at most 9 characters). */
#define CONDITION_CODES_SECTION "CLINICALRECORD"
enum { kConditionCodeBuffer = 10 };

/* The setting's key and its default code. */
struct ConditionSetting {
  const char* key;
  const char* defaultCode;
};
const ConditionSetting& ConditionSettingOf(ConditionKey key);

/* The configured code of every finding. */
struct ConditionCodes {
  char code[kConditionKeyCount][kConditionCodeBuffer];
};

/* Reads the sixteen codes from the suite's settings (utility library ordinal 64). */
void ReadConditionCodes(ConditionCodes* codes);

/* The findings whose configured code equals `codeText` as a whole, without regard to letter
** case: bit k set for ConditionKey k. An empty text matches only codes configured empty. */
uint32_t MatchingConditions(const ConditionCodes& codes, const char* codeText);

#endif
