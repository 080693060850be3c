/*
** demo_patient_search.h - the demo practice's patients for the patient search: enough names,
** preferred names, phones, chart and identity numbers, families, guarantors, marked, non-,
** inactive and archived patients for every search mode, and pictures for two patients.
*/
#pragma once

#include "seeder.h"

/* Adds them to a practice seeded with the demo patients 1001-1061 and writes the two pictures
** into the default picture folder of `dir`. False after a reported failure. */
bool SeedPatientSearchDemo(Seeder& seed, const char* dir);
