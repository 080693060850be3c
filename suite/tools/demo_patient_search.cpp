/* demo_patient_search.cpp - the patient search's demo patients and pictures
** (demo_patient_search.h). */
#include "demo_patient_search.h"

#include "picture_files.h"
#include "records/patient_record.h"
#include "shared/day_numbers.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

namespace pat = patient_record;

const AddressSeed kAddresses[] = {
    {510, "19 Alder Street", "Millbrook", "OR", "97045", "5035550131"},
    {511, "742 Meadow Drive", "Westfall", "OR", "97051", "5035550175"},
    {512, "8 Foundry Row", "Millbrook", "OR", "97045", "5035550158"},
    {513, "2301 Hillcrest Road", "Millbrook", "OR", "97046", "9715550112"},
    {514, "65 Ferry Landing", "Westfall", "OR", "97051", "5035550104"},
    {515, "310 Juniper Way", "Millbrook", "OR", "97045", "5035550190"},
    {516, "12 Canal Street", "Westfall", "OR", "97051", "9715550147"},
    {517, "4 Lantern Court", "Millbrook", "OR", "97045", "5035550126"},
    {518, "90 Riverbend Lane", "Westfall", "OR", "97051", "5035550163"},
};

struct SearchPatient {
  int32_t id, family, address;
  const char *last, *first, *middle, *preferred, *chart, *identity, *provider;
  int year, month, day;
  uint8_t relation, status, mark;
};

// Singles have their own family; the others name the guarantor's id as their family.
const SearchPatient kPatients[] = {
    {1100, 1100, 510, "Vasquez", "Adrian", "L", "Adi", "VAS000", "900110000", "DDS2", 1961, 4, 2,
     pat::kSingle, pat::kArchived, 0},
    {1101, 1101, 511, "Whitfield", "Harriet", "E", "Hattie", "WHI001", "900180101", "DDS1", 1944,
     12, 1, pat::kSingle, pat::kPatient, 1},
    {1102, 1102, 513, "Nakamura", "Kenji", "", "Ken", "NAK001", "900190102", "DDS2", 1977, 3, 23,
     pat::kSingle, pat::kPatient, 1},
    {1107, 1102, 513, "Nakamura", "Aiko", "M", "Aiko", "NAK002", "900190107", "DDS2", 1979, 8, 14,
     pat::kSpouse, pat::kPatient, 0},
    {1108, 1102, 513, "Nakamura", "Ren", "", "Ren", "NAK003", "900190108", "DDS2", 2014, 6, 30,
     pat::kChild, pat::kPatient, 0},
    {1103, 1103, 512, "Okonkwo", "Grace", "A", "Grace", "OKO001", "900200103", "DDS1", 1985, 9, 9,
     pat::kSingle, pat::kNonPatient, 0},
    {1104, 1103, 512, "Okonkwo", "Tobi", "", "Tobi", "OKO002", "900200104", "DDS1", 2016, 1, 17,
     pat::kChild, pat::kPatient, 0},
    {1105, 1105, 514, "Lindqvist", "Per", "O", "Per", "LIN001", "900210105", "DDS9", 1953, 5, 28,
     pat::kSingle, pat::kInactive, 0},
    {1106, 1106, 515, "Moreau", "Celine", "", "Celi", "MOR001", "900220106", "DDS1", 1990, 11, 3,
     pat::kSingle, pat::kArchived, 0},
    {1109, 1109, 516, "Abernathy", "Colin", "J", "Col", "ABE001", "900230109", "DDS1", 1968, 2, 11,
     pat::kSingle, pat::kPatient, 0},
    {1110, 1110, 517, "Bishop", "Rosa", "", "Rosie", "BIS001", "900240110", "DDS2", 1993, 7, 19,
     pat::kSingle, pat::kPatient, 0},
    {1111, 1111, 518, "Dubois", "Mathieu", "P", "Matt", "DUB001", "900250111", "DDS1", 1972, 10, 6,
     pat::kSingle, pat::kPatient, 0},
    {1112, 1112, 518, "Ellison", "Joan", "", "Jo", "ELL001", "900260112", "DDS2", 1949, 1, 25,
     pat::kSingle, pat::kPatient, 0},
    {1113, 1113, 510, "Fitzgerald", "Liam", "T", "Liam", "FIT001", "900270113", "DDS1", 2001, 4, 15,
     pat::kSingle, pat::kPatient, 0},
    {1114, 1114, 511, "Gupta", "Anil", "", "Neil", "GUP001", "900280114", "DDS2", 1965, 6, 8,
     pat::kSingle, pat::kPatient, 0},
    {1115, 1115, 514, "Hoffman", "Greta", "S", "Greta", "HOF001", "900290115", "DDS1", 1958, 9, 30,
     pat::kSingle, pat::kPatient, 0},
    {1116, 1116, 515, "Ito", "Yuki", "", "Yuki", "ITO001", "900300116", "DDS2", 1998, 12, 12,
     pat::kSingle, pat::kPatient, 0},
    {1117, 1117, 516, "Jensen", "Karl", "", "Kalle", "JEN001", "900310117", "DDS9", 1940, 3, 3,
     pat::kSingle, pat::kInactive, 0},
    {1118, 1118, 517, "Mendoza", "Lucia", "R", "Lucy", "MEN001", "900320118", "DDS1", 1987, 5, 21,
     pat::kSingle, pat::kPatient, 0},
    {1119, 1119, 518, "Novak", "Petra", "", "Petra", "NOV001", "900330119", "DDS2", 1975, 8, 2,
     pat::kSingle, pat::kPatient, 0},
    {1120, 1120, 511, "Ortiz", "Diego", "A", "Dee", "ORT001", "900340120", "DDS1", 2005, 2, 27,
     pat::kSingle, pat::kPatient, 0},
    {1121, 1121, 512, "Rossi", "Marco", "", "Marco", "ROS001", "900350121", "DDS2", 1969, 11, 11,
     pat::kSingle, pat::kNonPatient, 0},
    {1122, 1122, 516, "Tanaka", "Emi", "", "Emi", "TAN001", "900360122", "DDS1", 1995, 4, 4,
     pat::kSingle, pat::kPatient, 0},
    {1123, 1123, 517, "Vance", "Oliver", "B", "Ollie", "VAN001", "900370123", "DDS2", 1983, 7, 7,
     pat::kSingle, pat::kPatient, 0},
    {1124, 1124, 510, "Vasquez", "Teresa", "", "Tere", "VAS004", "900110004", "DDS1", 1956, 10, 22,
     pat::kSingle, pat::kPatient, 0},
    {1125, 1125, 514, "Weiss", "Hanna", "", "Hanna", "WEI001", "900380125", "DDS2", 1991, 1, 9,
     pat::kSingle, pat::kPatient, 0},
    {1126, 1126, 515, "Yilmaz", "Deniz", "", "Deniz", "YIL001", "900390126", "DDS1", 1989, 6, 16,
     pat::kSingle, pat::kArchived, 0},
    {1127, 1127, 518, "Zimmerman", "Ruth", "K", "Ruthie", "ZIM001", "900400127", "DDS2", 1950, 12,
     31, pat::kSingle, pat::kPatient, 0},
};

/* A portrait: a head and shoulders on a plain background, in the patient's colours. */
bool WritePortrait(const std::string& folder, long patient, uint32_t background, uint32_t shirt) {
  const int w = 120, h = 150;
  const std::vector<uint8_t> image = BitmapFileImage(w, h, [&](int x, int y) -> uint32_t {
    const double hx = (x - 60) / 26.0, hy = (y - 58) / 32.0;   // head
    const double sx = (x - 60) / 56.0, sy = (y - 150) / 52.0;  // shoulders
    if (hx * hx + hy * hy <= 1.0) return 0xE0B894;
    if (sx * sx + sy * sy <= 1.0) return shirt;
    return background;
  });
  const std::string path = folder + PictureFileStem(patient) + ".bmp";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  if (!out) {
    std::fprintf(stderr, "pelloradb seed-demo: the picture %s could not be written\n",
                 path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool SeedPatientSearchDemo(Seeder& seed, const char* dir) {
  for (const AddressSeed& a : kAddresses)
    if (!seed.Address(a)) return false;
  for (const SearchPatient& p : kPatients) {
    PatientSeed s{p.id,       p.family,   p.family,   p.address,
                  p.last,     p.first,    p.middle,   p.preferred,
                  p.chart,    p.identity, p.provider, suite_calendar::DayNumber(p.year, p.month, p.day),
                  p.relation, p.status,   0};
    s.mark = p.mark;
    if (!seed.Patient(s)) return false;
  }
  const std::string folder = DefaultPictureFolder(dir);
  CreateDirectoryA(folder.c_str(), nullptr);
  return WritePortrait(folder, 1001, 0x9FC5E8, 0x3C6E47) &&
         WritePortrait(folder, 1102, 0xD9D2C5, 0x2F4A7A);
}
