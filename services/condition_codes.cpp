/*
** condition_codes.cpp - the condition settings and their defaults, and matching a procedure's
** code text against them (see condition_codes.h).
*/
#include "condition_codes.h"

#include "plr.h"

namespace {

const ConditionSetting kSettings[kConditionKeyCount] = {
    {"ToothMissGT1", "15100"},       {"ToothMissByDate", "15101"},
    {"PremPrimLossGT1", "15102"},    {"PremPrimLossByDate", "15103"},
    {"DeepDenCemCaries", "15104"},   {"NormalCaries", "15105"},
    {"IncipientCaries", "15106"},    {"RecurCariesSurfRest", "15107"},
    {"RestPoorMargInt", "15108"},    {"FracturedRest", "15109"},
    {"FractToothNeedRest", "15110"}, {"NonFuncTooth", "15111"},
    {"OpenContactMesial", "15112"},  {"OpenContactDistal", "15113"},
    {"UneruptedTooth", "15114"},     {"PeriapicalAbs", "15115"},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameCode(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  return *a == *b;
}

}  // namespace

const ConditionSetting& ConditionSettingOf(ConditionKey key) { return kSettings[key]; }

void ReadConditionCodes(ConditionCodes* codes) {
  for (int k = 0; k < kConditionKeyCount; ++k)
    PlrGetTextSetting(CONDITION_CODES_SECTION, kSettings[k].key, kSettings[k].defaultCode,
                      codes->code[k], kConditionCodeBuffer);
  for (auto& code : codes->code) code[kConditionCodeBuffer - 1] = 0;
}

uint32_t MatchingConditions(const ConditionCodes& codes, const char* codeText) {
  uint32_t matched = 0;
  for (int k = 0; k < kConditionKeyCount; ++k)
    if (SameCode(codes.code[k], codeText)) matched |= 1u << k;
  return matched;
}
