/*
** ink.h - a signature as drawn: its strokes of points in the pixels of the signature box, the
** box's size when it was drawn, the strokes text of the signature record (signature_record.h)
** and the fitting of a stored signature into a box of another size.
*/
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fenwirt {

struct InkPoint {
  int x, y;
  bool operator==(const InkPoint&) const = default;
};
using Stroke = std::vector<InkPoint>;

/* At most this many points are kept; points beyond it are not taken (the strokes text of a full
** box stays below 64 KB). */
constexpr size_t kMaxInkPoints = 6000;
/* Largest box side the record can hold (a 16-bit field). */
constexpr int kMaxPadSide = 32767;

struct Ink {
  int width = 0, height = 0; /* the box in pixels, when drawn */
  std::vector<Stroke> strokes;

  bool Empty() const { return strokes.empty(); }
  size_t PointCount() const;
  /* Starts a stroke at `p`; false when the box is full (nothing taken). Points outside the box
  ** are moved onto its edge. */
  bool Begin(InkPoint p);
  /* Adds `p` to the last stroke, unless it repeats the last point or the box is full. True
  ** when it was added. */
  bool Extend(InkPoint p);
  /* Takes back the last stroke; false when there is none. */
  bool RemoveLast();
  void Clear() { strokes.clear(); }

 private:
  InkPoint Inside(InkPoint p) const;
};

/* The strokes text of `ink` (format: signature_record.h). */
std::string EncodeStrokes(const Ink& ink);
/* Reads a strokes text for a box of `width` x `height` into `ink`. False, with `ink` emptied,
** when the text is not in the format, a point lies outside the box, the box is not a valid size,
** or it holds more than kMaxInkPoints points. An empty text is an empty signature. */
bool DecodeStrokes(const std::string& text, int width, int height, Ink* ink);

/* Places a signature drawn in a box of `fromW` x `fromH` into a box of `toW` x `toH`: one scale
** for both axes (the signature keeps its shape), centred. */
struct InkFit {
  double scale;
  double dx, dy;
  InkPoint Map(InkPoint p) const;
};
InkFit FitInk(int fromW, int fromH, int toW, int toH);

}  // namespace fenwirt
