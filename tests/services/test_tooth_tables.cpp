// The dentition's tables, checked over every position against what a chart says about
// neighbouring teeth, partners and groups (no database).
#include <gtest/gtest.h>

#include <map>

#include "tooth_tables.h"

namespace {

/* Two teeth side by side in an arch share one contact: the side of each that faces the other.
** Arches in chart order: 1 (upper right) to 16 (upper left), 17 (lower left) to 32 (lower
** right); the midlines lie between 8 and 9 and between 24 and 25. */
TEST(ToothTables, NeighboursShareTheContactBetweenThem) {
  for (int first : {1, 17}) {
    for (int t = first; t < first + 15; ++t) {
      SCOPED_TRACE(t);
      const int midline = first + 7;
      if (t < midline)  // towards the midline: the next tooth is mesial of t
        EXPECT_EQ(MesialContact(t), DistalContact(t + 1));
      else if (t == midline)
        EXPECT_EQ(MesialContact(t), MesialContact(t + 1));
      else  // past the midline: the next tooth is distal of t
        EXPECT_EQ(DistalContact(t), MesialContact(t + 1));
    }
  }
}

TEST(ToothTables, EveryContactPositionIsUsedByItsTwoSides) {
  std::map<int, int> sides;
  for (int t = 1; t <= kPermanentTeeth; ++t) {
    ++sides[DistalContact(t)];
    ++sides[MesialContact(t)];
  }
  ASSERT_EQ(sides.size(), static_cast<size_t>(kContactPositions));
  EXPECT_EQ(sides.begin()->first, 0);
  EXPECT_EQ(sides.rbegin()->first, kContactPositions - 1);
  for (auto [position, count] : sides) {
    const bool archEnd = position == 0 || position == 16 || position == 17 || position == 33;
    EXPECT_EQ(count, archEnd ? 1 : 2) << "position " << position;
  }
}

TEST(ToothTables, PrimaryTeethStandInTheirSuccessorsPlaces) {
  int partnered = 0;
  for (int t = 1; t <= kPermanentTeeth; ++t) {
    const int p = ToothPartner(t);
    if (!p) continue;
    ++partnered;
    SCOPED_TRACE(t);
    EXPECT_GE(p, 33);
    EXPECT_LE(p, 52);
    EXPECT_EQ(ToothPartner(p), t);
    EXPECT_EQ(DistalContact(p), DistalContact(t));
    EXPECT_EQ(MesialContact(p), MesialContact(t));
    EXPECT_EQ(ToothGroupOf(p), ToothGroupOf(t));
    EXPECT_EQ(ToothQuadrant(p), -1);
    EXPECT_FALSE(IsThirdMolar(t));
  }
  EXPECT_EQ(partnered, 20) << "one permanent successor for each of the 20 primary teeth";
  EXPECT_EQ(ToothPartner(33), 4);   // A: upper right second primary molar
  EXPECT_EQ(ToothPartner(43), 20);  // K: lower left second primary molar
  EXPECT_EQ(ToothPartner(0), 0);
  EXPECT_EQ(ToothPartner(53), 0);
}

TEST(ToothTables, GroupsAndQuadrantsOfThePermanentTeeth) {
  int groupSize[4] = {}, quadrantSize[4] = {};
  for (int t = 1; t <= kPermanentTeeth; ++t) {
    const int g = ToothGroupOf(t), q = ToothQuadrant(t);
    ASSERT_GE(g, 0) << t;
    ASSERT_GE(q, 0) << t;
    ++groupSize[g];
    ++quadrantSize[q];
    const bool upper = t <= 16;
    EXPECT_EQ(g == kUpperPosterior || g == kUpperAnterior, upper) << t;
    const bool anterior = (t >= 6 && t <= 11) || (t >= 22 && t <= 27);  // canine to canine
    EXPECT_EQ(g == kUpperAnterior || g == kLowerAnterior, anterior) << t;
  }
  EXPECT_EQ(groupSize[kUpperPosterior], 10);
  EXPECT_EQ(groupSize[kLowerAnterior], 6);
  for (int n : quadrantSize) EXPECT_EQ(n, 8);
  EXPECT_EQ(ToothQuadrant(20), 3);
  EXPECT_EQ(ToothQuadrant(30), 2);
  EXPECT_EQ(ToothGroupOf(0), -1);
}

}  // namespace
