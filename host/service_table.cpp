/* service_table.cpp - see service_table.h. No service is provided yet: every slot stays null
** until its service exists, so that nothing in the table pretends to be one. */
#include "service_table.h"

namespace {
void* g_table[SERVICE_SLOT_COUNT];
}

void** ServiceTable() { return g_table; }

void FillServiceTable() {
  for (void*& slot : g_table) slot = nullptr;
}
