/*
** demo_signature.h - the signature behind the demo practice's signed clinical note, so that the
** signature button of that note shows who signed it and the drawing.
*/
#pragma once

#include <cstdint>

#include "seeder.h"

/* Adds the signature of patient 1001's clinical note of `today` - 700 (the note the demo marks as
** signed), signed by Dr. Helen Marsh that day; false after a reported failure. */
bool SeedSignatureDemo(Seeder& seed, int32_t today);
