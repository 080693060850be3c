/*
** cmd_seed_large.cpp - "pelloradb seed-large DIR --patients N [--history K]": synthetic
** patients for benchmarks and volume tests: families of three sharing an address, K procedure
** history entries (default 10) and one clinical note per patient. New patients are numbered
** after the highest patient id in the database (from 100001), so it may be run again.
**
** Every add is its own transaction (the library commits each one), so the rate is the
** library's durable write rate; the command prints it.
*/
#include "demo_codes.h"
#include "records/note_record.h"
#include "records/patient_record.h"
#include "records/procedure_code_record.h"
#include "seeder.h"
#include "shared/day_numbers.h"
#include "tool_command.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kLastNames[] = {
    "Abernathy", "Baptiste", "Calloway", "Delacroix", "Ellison", "Fairbanks", "Gallagher",
    "Hargrove", "Ibarra",    "Jennings", "Kaplan",    "Lindqvist", "Mbeki",   "Novak",
    "Okafor",    "Pemberton", "Quintero", "Rasmussen", "Sandoval", "Takahashi", "Underwood",
    "Vance",     "Whitaker", "Xiong",    "Yamamoto",  "Zielinski"};
const char* const kFirstNames[] = {
    "Adrian", "Beatrice", "Caleb", "Dolores", "Elliot", "Fiona",  "Gideon", "Hazel",
    "Isaac",  "Juniper",  "Kenji", "Lorna",   "Milo",   "Noor",   "Oscar",  "Priya",
    "Quinn",  "Rosalind", "Silas", "Tamsin",  "Umar",   "Violet", "Wesley", "Yara"};
constexpr int kLast = sizeof kLastNames / sizeof kLastNames[0];
constexpr int kFirst = sizeof kFirstNames / sizeof kFirstNames[0];

const int32_t kVisitCodes[] = {kCodePeriodicEval, kCodeAdultProphy, kCodeBitewings,
                               kCodeResin1,       kCodeCaries,      kCodeFluoride};

bool ParseCount(const char* text, long* value, long minimum = 1) {
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  return end != text && *end == 0 && *value >= minimum && *value <= 10000000;
}

int RunSeedLarge(int argc, char** argv);
const ToolCommand kSeedLarge = {"seed-large", "DIR --patients N [--history K]",
                                "adds N synthetic patients with K history entries each "
                                "(default 10, 0 for none) and a note each, for benchmarks",
                                RunSeedLarge};
ToolCommandRegistrar registrar(kSeedLarge);

bool SeedCodesIfMissing(Seeder& seed) {
  int32_t highest = 0;
  if (!seed.HighestKey(procedure_code_record::kFile, procedure_code_record::kIndexId,
                       procedure_code_record::kId, &highest))
    return false;
  if (highest) return true;
  int count = 0;
  const DemoCode* codes = DemoCodes(&count);
  for (int i = 0; i < count; ++i)
    if (!seed.ProcedureCode(codes[i].id, codes[i].code, codes[i].description, codes[i].fee,
                            codes[i].dentitionSwitch))
      return false;
  return true;
}

bool SeedPatient(Seeder& seed, int32_t id, int32_t guarantor, int serial, long history,
                 int32_t today) {
  const std::string chart = "S" + std::to_string(id);
  const std::string identity = std::to_string(800000000 + id);
  const char* last = kLastNames[(guarantor / 3) % kLast];
  const char* first = kFirstNames[serial % kFirst];
  const bool isGuarantor = id == guarantor;
  const int32_t address = guarantor;
  if (isGuarantor) {
    const std::string street = std::to_string(100 + serial % 900) + " Synthetic Way";
    const std::string phone = std::to_string(5030000000LL + guarantor);
    if (!seed.Address({address, street.c_str(), "Millbrook", "OR", "97045", phone.c_str()}))
      return false;
  }
  // Every fourth goes by a short form of the first name; some are marked, non-patients,
  // inactive or archived.
  const std::string preferred = std::string(first).substr(0, serial % 4 ? 20 : 3 + serial % 3);
  const uint8_t status = serial % 31 == 5    ? patient_record::kArchived
                         : serial % 47 == 11 ? patient_record::kInactive
                         : serial % 53 == 7  ? patient_record::kNonPatient
                                             : patient_record::kPatient;
  PatientSeed patient = {id, guarantor, guarantor, address, last, first,
                         serial % 3 ? "" : "Q", preferred.c_str(), chart.c_str(), identity.c_str(),
                         serial % 2 ? "DDS1" : "DDS2",
                         suite_calendar::DayNumber(1950 + serial % 60, 1 + serial % 12,
                                                   1 + serial % 28),
                         static_cast<uint8_t>(isGuarantor ? patient_record::kSingle
                                                          : patient_record::kChild),
                         status, 0};
  patient.mark = serial % 41 == 3;
  if (!seed.Patient(patient)) return false;
  for (long h = 0; h < history; ++h) {
    const int32_t code = kVisitCodes[h % (sizeof kVisitCodes / sizeof kVisitCodes[0])];
    const int32_t date = today - static_cast<int32_t>((history - h) * 30 + serial % 30);
    const bool finding = code == kCodeCaries;
    if (!seed.History({id, guarantor, date, code, static_cast<uint8_t>(finding ? 'm' : 'c'),
                       static_cast<uint8_t>(1 + (serial + h) % 32), finding ? "10000" : "", 0,
                       "DDS1", finding ? 0 : 5000}))
      return false;
  }
  const std::string note = "Synthetic patient " + std::to_string(id) + ": periodic exam.";
  return seed.Note(note_record::kClinical, id, today - 30, note.c_str());
}

int RunSeedLarge(int argc, char** argv) {
  long patients = 0, history = 10;
  if (argc < 2) return ToolUsage(kSeedLarge, "expected the data folder");
  for (int i = 2; i < argc; i += 2) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--patients") && hasValue && ParseCount(argv[i + 1], &patients))
      continue;
    if (!std::strcmp(argv[i], "--history") && hasValue && ParseCount(argv[i + 1], &history, 0))
      continue;
    return ToolUsage(kSeedLarge, (std::string("bad or incomplete option ") + argv[i]).c_str());
  }
  if (!patients) return ToolUsage(kSeedLarge, "--patients N (a positive number) is required");

  ToolSession db("seed-large");
  if (const int rc = db.Open(argv[1])) return rc;
  Seeder seed(db);
  int32_t highest = 0;
  if (!SeedCodesIfMissing(seed) ||
      !seed.HighestKey(patient_record::kFile, patient_record::kIndexId, patient_record::kId,
                       &highest))
    return kToolExitFailure;
  const int32_t first = highest < 100000 ? 100001 : highest + 1;
  const int32_t today = suite_calendar::TodayDayNumber();
  const DWORD started = GetTickCount();
  for (long n = 0; n < patients; ++n) {
    const int32_t id = first + static_cast<int32_t>(n);
    const int32_t guarantor = first + static_cast<int32_t>(n - n % 3);
    if (!SeedPatient(seed, id, guarantor, static_cast<int>(n), history, today))
      return kToolExitFailure;
  }
  const double seconds = (GetTickCount() - started) / 1000.0;
  std::printf("seeded patients %ld-%ld: %ld records in %.1f s (%.0f adds per second)\n",
              static_cast<long>(first), static_cast<long>(first + patients - 1), seed.Added(),
              seconds, seconds > 0 ? seed.Added() / seconds : 0.0);
  return kToolExitOk;
}

}  // namespace
