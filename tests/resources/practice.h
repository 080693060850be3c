/*
** practice.h - the resources the list-control tests store: providers of every class (one
** inactive), staff (one inactive) and operatories, with names and IDs in mixed case so that a
** comparison that minds case puts them in another order.
*/
#pragma once

#include <string>
#include <vector>

#include "resource_fixture.h"

/* Providers, staff and operatories of the fill tests. */
const std::vector<TestResource>& FillPractice();
/* The same without staff. */
std::vector<TestResource> FillPracticeWithoutStaff();
/* Providers and staff of the sorting tests. */
const std::vector<TestResource>& SortPractice();
/* The resource of `practice` whose ID, blank-padded to four characters, is `id`. */
const TestResource* FindResource(const std::vector<TestResource>& practice, const std::string& id);
