/* demo_resources.cpp - see demo_resources.h. The patients and their history name the providers
** DDS1, DDS2, DDS9 and HYG1. */
#include "demo_resources.h"

#include "records/resource_record.h"

namespace {

namespace res = resource_record;

const ResourceSeed kResources[] = {
    // type, id, last name (operatories: none), first, middle, degree or title, secondary,
    // inactive
    {res::kProvider, "DDS1", "Marsh", "Helen", "A", "DDS", 0, 0},
    {res::kProvider, "DDS2", "Castillo", "Omar", "", "DMD", 0, 0},
    {res::kProvider, "DDS3", "Okafor", "Grace", "N", "DDS", 0, 0},
    {res::kProvider, "DDS4", "Brandt", "Lukas", "", "DMD", 0, 0},
    {res::kProvider, "DDS5", "Ito", "Mina", "", "DDS", 0, 0},
    {res::kProvider, "DDS6", "Silva", "Rafael", "T", "DDS", 0, 0},
    {res::kProvider, "ORTH", "Weiss", "Hannah", "L", "DDS, MS", 0, 0},
    {res::kProvider, "PEDO", "Mbeki", "Thandi", "", "DDS", 0, 0},
    {res::kProvider, "DDS9", "Fenn", "Walter", "J", "DDS", 0, 1},
    {res::kProvider, "HYG1", "Nandakumar", "Priya", "S", "RDH", 1, 0},
    {res::kProvider, "HYG2", "Quill", "Ada", "", "RDH", 1, 0},
    {res::kProvider, "HYG3", "Lindqvist", "Sara", "E", "RDH", 1, 0},
    {res::kStaff, "FD01", "Ruiz", "Jenna", "M", "Front desk", 0, 0},
    {res::kStaff, "FD02", "Abbott", "Carl", "", "Front desk", 0, 1},
    {res::kStaff, "AS01", "Lee", "Marcus", "", "Dental assistant", 0, 0},
    {res::kStaff, "AS02", "Haddad", "Yara", "", "Dental assistant", 0, 0},
    {res::kStaff, "OM01", "Kowalski", "Dana", "R", "Office manager", 0, 0},
    {res::kStaff, "BL01", "Tran", "Minh", "", "Billing", 0, 0},
    {res::kOperatory, "OP1", "", "", "", "Hygiene 1", 0, 0},
    {res::kOperatory, "OP2", "", "", "", "Restorative 2", 0, 0},
    {res::kOperatory, "OP3", "", "", "", "Restorative 3", 0, 0},
    {res::kOperatory, "OP4", "", "", "", "Hygiene 4", 0, 0},
    {res::kOperatory, "OP5", "", "", "", "Pediatric 5", 0, 0},
    {res::kOperatory, "OP6", "", "", "", "Orthodontic 6", 0, 0},
    {res::kOperatory, "SURG", "", "", "", "Surgery suite", 0, 0},
};

}  // namespace

bool SeedDemoResources(Seeder& seed) {
  for (const ResourceSeed& r : kResources)
    if (!seed.Resource(r)) return false;
  return true;
}
