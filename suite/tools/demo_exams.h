/*
** demo_exams.h - the demo practice's exams beyond the three of the regular visits: what the exam
** list and the exam records can show.
*/
#pragma once

#include <cstdint>

#include "seeder.h"

/* Adds to patient 1001: the new-patient exam of two years ago without an exam index record, an
** exam with index values of 10 and more and further dates, each with its exam note, and today's
** exam reserved but not yet saved (provisional, hidden from the exam list). False after a
** reported failure. */
bool SeedExamDemo(Seeder& seed, int32_t today);
