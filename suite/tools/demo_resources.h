/*
** demo_resources.h - the demo practice's resources: primary and secondary providers (one
** inactive), staff members (one inactive) and operatories, enough that the select-resource
** lists scroll and every status word appears.
*/
#pragma once

#include "seeder.h"

/* Adds the resources; false after a failure was reported. */
bool SeedDemoResources(Seeder& seed);
