/*
** demo_services.h - what the demo practice adds for the clinical record's summaries: the
** Vasquez family guarantor's linked records with a flagged target and her private phone, the
** condition codes the rest of the demo does not use, and a retained primary tooth.
*/
#pragma once

#include <cstdint>

#include "seeder.h"
#include "tool_session.h"

/* Adds the records to the demo practice just seeded (patients 1001-1061 present); false after
** a reported failure. */
bool SeedServicesDemo(ToolSession& db, Seeder& seed, int32_t today);
