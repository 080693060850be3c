/* demo_codes.cpp - the procedure code table of the seeding commands (see demo_codes.h). */
#include "demo_codes.h"

namespace {

const DemoCode kCodes[] = {
    {kCodePeriodicEval, "00120", "Periodic oral evaluation", 5200, 0},
    {kCodeComprehensiveEval, "00150", "Comprehensive oral evaluation", 8900, 0},
    {kCodeBitewings, "00274", "Bitewings - four films", 6400, 0},
    {kCodePanoramic, "00330", "Panoramic radiograph", 11000, 0},
    {kCodeAdultProphy, "01110", "Prophylaxis - adult", 9500, 0},
    {kCodeChildProphy, "01120", "Prophylaxis - child", 6800, 0},
    {kCodeFluoride, "01206", "Topical fluoride varnish", 3500, 0},
    {kCodeSealant, "01351", "Sealant - per tooth", 4800, 0},
    {kCodeResin1, "02391", "Resin composite - one surface, posterior", 15500, 0},
    {kCodeResin2, "02392", "Resin composite - two surfaces, posterior", 19800, 0},
    {kCodeAmalgam2, "02150", "Amalgam - two surfaces", 14200, 0},
    {kCodeCrown, "02740", "Crown - porcelain/ceramic", 112000, 0},
    {kCodeRootCanal, "03330", "Endodontic therapy, molar", 98000, 0},
    {kCodeScaling, "04341", "Periodontal scaling and root planing, per quadrant", 21500, 0},
    {kCodePerioMaint, "04910", "Periodontal maintenance", 13000, 0},
    {kCodeExtraction, "07140", "Extraction, erupted tooth", 16500, 0},
    {kCodeEruption, "09990", "Dentition change, primary/permanent", 0, 1},
    {kCodeToothMissingGT1, "15100", "Tooth missing more than one year", 0, 0},
    {kCodeToothMissingByDate, "15101", "Tooth missing (dated)", 0, 0},
    {kCodePrimaryLossGT1, "15102", "Premature loss of primary tooth, over one year", 0, 0},
    {kCodePrimaryLossByDate, "15103", "Premature loss of primary tooth (dated)", 0, 0},
    {kCodeDeepCaries, "15104", "Deep dentin/cementum caries", 0, 0},
    {kCodeCaries, "15105", "Caries", 0, 0},
    {kCodeIncipientCaries, "15106", "Incipient caries", 0, 0},
    {kCodeRecurrentCaries, "15107", "Recurrent caries at restored surface", 0, 0},
    {kCodePoorMargin, "15108", "Restoration with poor marginal integrity", 0, 0},
    {kCodeFracturedRestoration, "15109", "Fractured restoration", 0, 0},
    {kCodeFracturedTooth, "15110", "Fractured tooth needing restoration", 0, 0},
    {kCodeNonFunctional, "15111", "Non-functional tooth", 0, 0},
    {kCodeOpenContactMesial, "15112", "Open contact - mesial", 0, 0},
    {kCodeOpenContactDistal, "15113", "Open contact - distal", 0, 0},
    {kCodeUnerupted, "15114", "Unerupted tooth", 0, 0},
    {kCodePeriapicalAbscess, "15115", "Periapical abscess", 0, 0},
};

}  // namespace

const DemoCode* DemoCodes(int* count) {
  *count = static_cast<int>(sizeof kCodes / sizeof kCodes[0]);
  return kCodes;
}
