/*
** tooth_tables.h - the dentition's fixed tables: which primary tooth a permanent tooth
** replaces, the tooth groups of the loss counters, the contact positions between neighbouring
** teeth and the quadrants.
**
** Positions 1-32 are the permanent teeth in the universal numbering (1 upper right third molar
** ... 16 upper left third molar, 17 lower left third molar ... 32 lower right third molar);
** 33-52 are the primary teeth A-T (33-42 upper, 43-52 lower).
*/
#ifndef TORVANE_SERVICES_TOOTH_TABLES_H
#define TORVANE_SERVICES_TOOTH_TABLES_H

enum {
  kToothPositions = 52,
  kPermanentTeeth = 32,
  kContactPositions = 34, /* 0-33: 0 distal of tooth 1 ... 33 distal of tooth 32 */
  kQuadrantCount = 4
};

enum ToothGroup { kUpperPosterior = 0, kUpperAnterior = 1, kLowerPosterior = 2, kLowerAnterior = 3 };

/* The tooth that shares a place with `tooth`: the primary tooth a permanent tooth replaces, or
** the permanent successor of a primary tooth; 0 when it has none (or is no position). */
int ToothPartner(int tooth);

/* The group of `tooth` (1-52) for the loss counters; -1 for no position. */
int ToothGroupOf(int tooth);

/* The contact positions of the distal and the mesial side of `tooth` (1-52; a primary tooth
** uses its successor's); -1 for no position. Neighbouring teeth of an arch share the position
** of the contact between them. */
int DistalContact(int tooth);
int MesialContact(int tooth);

/* The quadrant of a permanent tooth: 0 for 1-8, 1 for 9-16, 2 for 25-32, 3 for 17-24; -1 for a
** primary tooth or no position. The periodontal summary uses the same order. */
int ToothQuadrant(int tooth);

/* Whether `tooth` is a third molar (1, 16, 17, 32). */
bool IsThirdMolar(int tooth);

#endif
