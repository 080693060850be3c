/*
** test_signature_ink.cpp - the signature as plain data: strokes taken from the box, the strokes
** text of the record and what it refuses, the fitting of a stored signature into another box,
** the texts of the dialog and the box's geometry at several resolutions. Expected values are
** worked out by hand from the record's format and the rules stated in the headers.
*/
#include <gtest/gtest.h>

#include "ink.h"
#include "pad_paint.h"
#include "signature_text.h"

namespace {

using fenwirt::Ink;
using fenwirt::InkPoint;

TEST(SignatureInk, StrokesTakeClampedPointsWithoutRepeats) {
  Ink ink;
  ink.width = 100;
  ink.height = 40;
  EXPECT_FALSE(ink.Extend({1, 1})) << "no stroke begun";
  ASSERT_TRUE(ink.Begin({5, 5}));
  EXPECT_FALSE(ink.Extend({5, 5}));
  EXPECT_TRUE(ink.Extend({150, -3}));  // outside: onto the edge
  EXPECT_TRUE(ink.Extend({-1, 39}));
  ASSERT_TRUE(ink.Begin({50, 20}));
  EXPECT_EQ(ink.strokes, (std::vector<fenwirt::Stroke>{{{5, 5}, {99, 0}, {0, 39}}, {{50, 20}}}));
  EXPECT_EQ(ink.PointCount(), 4u);
  EXPECT_TRUE(ink.RemoveLast());
  EXPECT_EQ(ink.strokes.size(), 1u);
  ink.Clear();
  EXPECT_TRUE(ink.Empty());
  EXPECT_FALSE(ink.RemoveLast());
}

TEST(SignatureInk, FullBoxTakesNoMorePoints) {
  Ink ink;
  ink.width = 30000;
  ink.height = 10;
  ASSERT_TRUE(ink.Begin({0, 0}));
  for (int x = 1; ink.PointCount() < fenwirt::kMaxInkPoints; ++x) ASSERT_TRUE(ink.Extend({x, 0}));
  EXPECT_FALSE(ink.Extend({29000, 5}));
  EXPECT_FALSE(ink.Begin({1, 1}));
  EXPECT_EQ(ink.PointCount(), fenwirt::kMaxInkPoints);
  EXPECT_EQ(ink.strokes.size(), 1u);
}

TEST(SignatureInk, StrokesTextRoundTrip) {
  const struct {
    std::vector<fenwirt::Stroke> strokes;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{{{3, 4}}}, "3,4"},
      {{{{0, 0}, {10, 5}}, {{3, 4}}}, "0,0 10,5|3,4"},
      {{{{299, 99}, {0, 0}, {150, 50}}}, "299,99 0,0 150,50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Ink ink;
    ink.width = 300;
    ink.height = 100;
    ink.strokes = c.strokes;
    EXPECT_EQ(fenwirt::EncodeStrokes(ink), c.text);
    Ink back;
    ASSERT_TRUE(fenwirt::DecodeStrokes(c.text, 300, 100, &back));
    EXPECT_EQ(back.strokes, c.strokes);
    EXPECT_EQ(back.width, 300);
    EXPECT_EQ(back.height, 100);
  }
}

TEST(SignatureInk, MalformedStrokesTextIsRefused) {
  const struct {
    const char* text;
    int width, height;
  } cases[] = {
      {"1,2 ", 300, 100},      {" 1,2", 300, 100},     {"1,2||3,4", 300, 100},
      {"1,2|", 300, 100},      {"1,", 300, 100},       {",2", 300, 100},
      {"1;2", 300, 100},       {"1,2,3", 300, 100},    {"a,b", 300, 100},
      {"-1,2", 300, 100},      {"300,5", 300, 100},    {"5,100", 300, 100},
      {"123456,1", 32767, 10}, {"1,2  3,4", 300, 100}, {"1,2", 0, 100},
      {"1,2", 300, -1},        {"1,2", 40000, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Ink ink;
    ink.strokes = {{{1, 1}}};
    EXPECT_FALSE(fenwirt::DecodeStrokes(c.text, c.width, c.height, &ink));
    EXPECT_TRUE(ink.Empty());
  }
  std::string many = "0,0";
  for (size_t i = 1; i <= fenwirt::kMaxInkPoints; ++i) many += " 1,1";
  Ink ink;
  EXPECT_FALSE(fenwirt::DecodeStrokes(many, 10, 10, &ink)) << "more points than a box holds";
}

TEST(SignatureInk, StoredSignatureFitsAnotherBoxKeepingItsShape) {
  const struct {
    int fromW, fromH, toW, toH;
    InkPoint in, out;
  } cases[] = {
      {200, 50, 200, 50, {17, 33}, {17, 33}},     // the same box
      {200, 50, 400, 100, {17, 33}, {34, 66}},    // twice the size
      {200, 50, 400, 50, {0, 0}, {100, 0}},       // wider: centred across
      {200, 50, 400, 50, {199, 49}, {299, 49}},
      {200, 50, 200, 100, {0, 0}, {0, 25}},       // taller: centred down
      {200, 50, 100, 101, {200, 50}, {100, 63}},  // smaller: half, centred down by 38
  };
  for (const auto& c : cases) {
    const fenwirt::InkFit fit = fenwirt::FitInk(c.fromW, c.fromH, c.toW, c.toH);
    EXPECT_EQ(fit.Map(c.in), c.out) << c.fromW << "x" << c.fromH << " -> " << c.toW << "x" << c.toH;
  }
  EXPECT_EQ(fenwirt::FitInk(0, 50, 100, 100).Map({7, 8}), (InkPoint{7, 8})) << "no box: as is";
}

TEST(SignatureText, MarkersAreFilled) {
  const struct {
    const char* templ;
    const char* out;
  } cases[] = {
      {"%1 (%2)", "Dana Ruiz (druiz)"},
      {"%2, %1", "druiz, Dana Ruiz"},
      {"%3 missing", " missing"},
      {"100%% %1", "100% Dana Ruiz"},
      {"end %", "end %"},
      {"%x", "%x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fenwirt::Fill(c.templ, {"Dana Ruiz", "druiz"}), c.out) << c.templ;
  EXPECT_EQ(fenwirt::UserText("%1 (%2)", "druiz", ""), "druiz");
  EXPECT_EQ(fenwirt::UserText("%1 (%2)", "druiz", "Dana Ruiz"), "Dana Ruiz (druiz)");
}

TEST(SignatureText, TimeOfDay) {
  const struct {
    long seconds;
    const char* text;
  } cases[] = {
      {0, "12:00 AM"},      {59, "12:00 AM"},      {60, "12:01 AM"},  {3600, "1:00 AM"},
      {43199, "11:59 AM"},  {43200, "12:00 PM"},   {52320, "2:32 PM"}, {86399, "11:59 PM"},
      {86400, ""},          {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fenwirt::TimeOfDayText(c.seconds), c.text) << c.seconds;
}

TEST(SignatureBox, GeometryScalesWithTheResolution) {
  const struct {
    int width, height, dpi;
    int ink, line, margin, lineY, lineRight, cross;
  } cases[] = {
      {400, 120, 96, 2, 1, 10, 90, 390, 4},
      {600, 180, 144, 3, 2, 15, 135, 585, 6},
      {800, 240, 192, 4, 2, 20, 180, 780, 8},
      {400, 30, 96, 2, 1, 10, 20, 390, 4},  // a low box keeps the margin below the line
      {400, 120, 0, 2, 1, 10, 90, 390, 4},  // no resolution known: 96
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    const fenwirt::PadGeometry g = fenwirt::PadLayout(c.width, c.height, c.dpi);
    EXPECT_EQ(g.inkWidth, c.ink);
    EXPECT_EQ(g.lineWidth, c.line);
    EXPECT_EQ(g.margin, c.margin);
    EXPECT_EQ(g.lineY, c.lineY);
    EXPECT_EQ(g.lineLeft, c.margin);
    EXPECT_EQ(g.lineRight, c.lineRight);
    EXPECT_EQ(g.crossSize, c.cross);
    EXPECT_LT(g.crossY + g.crossSize, g.lineY) << "the cross stands above the line";
  }
}

}  // namespace
