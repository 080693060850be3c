/*
** tooth_tables.cpp - the dentition's tables as ranges of positions, as the practice's charts
** state them (see tooth_tables.h).
*/
#include "tooth_tables.h"

namespace {

/* Primary teeth A-J take the places of permanent 4-13, K-T those of 20-29. */
struct PartnerRange {
  int first, last, primaryOffset;
};
const PartnerRange kPartners[] = {{4, 13, 29}, {20, 29, 23}};

struct GroupRange {
  int first, last;
  ToothGroup group;
};
const GroupRange kGroups[] = {
    {1, 5, kUpperPosterior},   {12, 16, kUpperPosterior}, {33, 34, kUpperPosterior},
    {41, 42, kUpperPosterior}, {6, 11, kUpperAnterior},   {35, 40, kUpperAnterior},
    {17, 21, kLowerPosterior}, {28, 32, kLowerPosterior}, {43, 44, kLowerPosterior},
    {51, 52, kLowerPosterior}, {22, 27, kLowerAnterior},  {45, 50, kLowerAnterior},
};

/* Contact position of each side of a permanent tooth t: t + offset. */
struct ContactRange {
  int first, last, distalOffset, mesialOffset;
};
const ContactRange kContacts[] = {
    {1, 8, -1, 0}, {9, 16, 0, -1}, {17, 24, 0, 1}, {25, 32, 1, 0}};

struct QuadrantRange {
  int first, last, quadrant;
};
const QuadrantRange kQuadrants[] = {{1, 8, 0}, {9, 16, 1}, {25, 32, 2}, {17, 24, 3}};

const int kThirdMolars[] = {1, 16, 17, 32};

/* The permanent tooth whose place `tooth` holds: itself for 1-32, its successor for 33-52. */
int PermanentPlace(int tooth) {
  if (tooth >= 1 && tooth <= kPermanentTeeth) return tooth;
  return tooth > kPermanentTeeth ? ToothPartner(tooth) : 0;
}

int Contact(int tooth, bool distal) {
  const int t = PermanentPlace(tooth);
  for (const ContactRange& r : kContacts)
    if (t >= r.first && t <= r.last) return t + (distal ? r.distalOffset : r.mesialOffset);
  return -1;
}

}  // namespace

int ToothPartner(int tooth) {
  for (const PartnerRange& r : kPartners) {
    if (tooth >= r.first && tooth <= r.last) return tooth + r.primaryOffset;
    if (tooth >= r.first + r.primaryOffset && tooth <= r.last + r.primaryOffset)
      return tooth - r.primaryOffset;
  }
  return 0;
}

int ToothGroupOf(int tooth) {
  for (const GroupRange& r : kGroups)
    if (tooth >= r.first && tooth <= r.last) return r.group;
  return -1;
}

int DistalContact(int tooth) { return Contact(tooth, true); }
int MesialContact(int tooth) { return Contact(tooth, false); }

int ToothQuadrant(int tooth) {
  for (const QuadrantRange& r : kQuadrants)
    if (tooth >= r.first && tooth <= r.last) return r.quadrant;
  return -1;
}

bool IsThirdMolar(int tooth) {
  for (int t : kThirdMolars)
    if (t == tooth) return true;
  return false;
}
