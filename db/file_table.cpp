/*
** file_table.cpp - the 32 descriptors with the file numbers they cover, and the slot and set
** tables.
*/
#include "file_table.h"

namespace {

/* A descriptor and the inclusive range of file numbers that map to it. */
struct FileRange {
  FileDescriptor descriptor;
  short first;
  short last;
};

const FileRange kFileTable[DB_DESCRIPTOR_COUNT] = {
    {{2, 1, 1}, 1, 5},          {{3, 6, 1}, 6, 8},          {{4, 18, 1}, 18, 27},
    {{5, 52, 1}, 52, 54},       {{6, 36, 1}, 36, 37},       {{7, 38, 1}, 38, 40},
    {{8, 268, 1}, 268, 275},    {{9, 207, 1}, 207, 209},    {{10, 49, 1}, 49, 51},
    {{11, 44, 5}, 44, 45},      {{12, 47, 1}, 47, 48},      {{13, 108, 1}, 108, 109},
    {{14, 9, 1}, 9, 15},        {{15, 55, 1}, 55, 64},      {{16, 92, 5}, 92, 93},
    {{17, 16, 1}, 16, 17},      {{18, 83, 1}, 83, 85},      {{19, 69, 1}, 69, 70},
    {{20, 75, 1}, 75, 76},      {{21, 77, 1}, 77, 80},      {{22, 282, 1}, 282, 287},
    {{23, 87, 1}, 87, 89},      {{24, 71, 1}, 71, 74},      {{25, 97, 1}, 97, 99},
    {{26, 100, 1}, 100, 105},   {{27, 106, 1}, 106, 107},   {{28, 90, 1}, 90, 91},
    {{29, 94, 1}, 94, 96},      {{30, 116, 1}, 116, 118},   {{31, 110, 1}, 110, 112},
    {{32, 113, 1}, 113, 115},   {{33, 120, 1}, 120, 121},
};

KDB_HANDLE g_slots[DB_SLOT_COUNT];
KDB_SET g_sets[DB_SLOT_COUNT];

bool SlotInRange(short slot) { return slot >= 0 && slot < DB_SLOT_COUNT; }

}  // namespace

const FileDescriptor* DescriptorForFile(short file) {
  for (const FileRange& r : kFileTable)
    if (file >= r.first && file <= r.last) return &r.descriptor;
  return nullptr;
}

KDB_HANDLE DbSlotHandle(short slot) { return SlotInRange(slot) ? g_slots[slot] : 0; }

void DbSetSlotHandle(short slot, KDB_HANDLE handle) {
  if (SlotInRange(slot)) g_slots[slot] = handle;
}

KDB_SET DbSlotSet(short slot) { return SlotInRange(slot) ? g_sets[slot] : 0; }

void DbSetSlotSet(short slot, KDB_SET set) {
  if (SlotInRange(slot)) g_sets[slot] = set;
}

KDB_HANDLE DbHandleForFile(short file) {
  const FileDescriptor* d = DescriptorForFile(file);
  return d ? DbSlotHandle(d->slot) : 0;
}
