/*
** demo_codes.h - the procedure codes of the demo practice and of the synthetic data: ids, code
** texts and standard fees, including the sixteen condition codes 15100-15115 that the
** clinical record's condition summary counts.
*/
#pragma once

#include <cstdint>

struct DemoCode {
  int32_t id;
  const char* code;
  const char* description;
  int32_t fee;             /* cents */
  uint8_t dentitionSwitch; /* 1: the entry switches a tooth between primary and permanent */
};

/* Ids of the codes the seeding commands refer to. */
enum DemoCodeId : int32_t {
  kCodePeriodicEval = 101,
  kCodeComprehensiveEval = 102,
  kCodeBitewings = 103,
  kCodePanoramic = 104,
  kCodeAdultProphy = 105,
  kCodeChildProphy = 106,
  kCodeFluoride = 107,
  kCodeSealant = 108,
  kCodeResin1 = 109,
  kCodeResin2 = 110,
  kCodeAmalgam2 = 111,
  kCodeCrown = 112,
  kCodeRootCanal = 113,
  kCodeScaling = 114,
  kCodePerioMaint = 115,
  kCodeExtraction = 116,
  kCodeEruption = 117,
  kCodeToothMissingGT1 = 1500, /* 15100 */
  kCodeToothMissingByDate,     /* 15101 */
  kCodePrimaryLossGT1,         /* 15102 */
  kCodePrimaryLossByDate,      /* 15103 */
  kCodeDeepCaries,             /* 15104 */
  kCodeCaries,                 /* 15105 */
  kCodeIncipientCaries,        /* 15106 */
  kCodeRecurrentCaries,        /* 15107 */
  kCodePoorMargin,             /* 15108 */
  kCodeFracturedRestoration,   /* 15109 */
  kCodeFracturedTooth,         /* 15110 */
  kCodeNonFunctional,          /* 15111 */
  kCodeOpenContactMesial,      /* 15112 */
  kCodeOpenContactDistal,      /* 15113 */
  kCodeUnerupted,              /* 15114 */
  kCodePeriapicalAbscess       /* 15115 */
};

/* The whole code table; `count` receives its length. */
const DemoCode* DemoCodes(int* count);
