/* demo_signature.cpp - see demo_signature.h. */
#include "demo_signature.h"

#include <cmath>

#include "records/signature_record.h"
#include "signature_image.h"

namespace {

constexpr int kBoxWidth = 360, kBoxHeight = 100;

/* A looping cursive run continuing the last stroke: a prolate cycloid from x0, `loops` loops
** of the given height. */
void Loops(fenwirt::Ink* ink, double x0, double baseline, double height, int loops) {
  const double pi = 3.14159265358979;
  for (double t = 0; t <= 2 * pi * loops; t += 0.2)
    ink->Extend({int(x0 + 4 * t - 9 * std::sin(t)), int(baseline - height * (1 + std::cos(t)) / 2)});
}

fenwirt::Ink DemoInk() {
  fenwirt::Ink ink;
  ink.width = kBoxWidth;
  ink.height = kBoxHeight;
  // "H": a down stroke, then the cross bar running into the loops of the first name.
  ink.Begin({24, 22});
  ink.Extend({22, 48});
  ink.Extend({20, 74});
  ink.Begin({44, 20});
  ink.Extend({42, 74});
  ink.Extend({36, 50});
  ink.Extend({26, 52});
  ink.Extend({48, 50});
  Loops(&ink, 50, 72, 26, 4);
  // "M": two peaks, then the loops of the last name.
  ink.Begin({168, 76});
  for (fenwirt::InkPoint p : {fenwirt::InkPoint{176, 24}, {186, 70}, {196, 22}, {206, 74}})
    ink.Extend(p);
  Loops(&ink, 206, 74, 24, 5);
  // The underline.
  ink.Begin({30, 88});
  for (int x = 40; x <= 330; x += 10)
    ink.Extend({x, int(88 - 5 * std::sin(x / 50.0))});
  return ink;
}

}  // namespace

bool SeedSignatureDemo(Seeder& seed, int32_t today) {
  fenwirt::SignatureData s;
  s.patient = 1001;
  s.noteDate = today - 700;
  s.signedDate = today - 700;
  s.signedTime = 11 * 3600 + 47 * 60 + 12;
  s.user = 0;  // the demo's providers have no login of their own
  s.login = "hmarsh";
  s.userName = "Helen Marsh, DDS";
  s.workstation = "OPERATORY-1";
  s.ink = DemoInk();
  std::vector<uint8_t> record = fenwirt::SignatureImage(s);
  return seed.Record(signature_record::kFile, record.data(), "the demo note's signature");
}
