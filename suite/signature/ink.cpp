/* ink.cpp - see ink.h. */
#include "ink.h"

#include <algorithm>
#include <cmath>

namespace fenwirt {

size_t Ink::PointCount() const {
  size_t n = 0;
  for (const Stroke& s : strokes) n += s.size();
  return n;
}

InkPoint Ink::Inside(InkPoint p) const {
  return {std::clamp(p.x, 0, std::max(width - 1, 0)), std::clamp(p.y, 0, std::max(height - 1, 0))};
}

bool Ink::Begin(InkPoint p) {
  if (PointCount() >= kMaxInkPoints) return false;
  strokes.push_back({Inside(p)});
  return true;
}

bool Ink::Extend(InkPoint p) {
  if (strokes.empty() || PointCount() >= kMaxInkPoints) return false;
  const InkPoint q = Inside(p);
  if (strokes.back().back() == q) return false;
  strokes.back().push_back(q);
  return true;
}

bool Ink::RemoveLast() {
  if (strokes.empty()) return false;
  strokes.pop_back();
  return true;
}

std::string EncodeStrokes(const Ink& ink) {
  std::string text;
  for (size_t s = 0; s < ink.strokes.size(); ++s) {
    if (s) text += '|';
    for (size_t i = 0; i < ink.strokes[s].size(); ++i) {
      if (i) text += ' ';
      text += std::to_string(ink.strokes[s][i].x) + ',' + std::to_string(ink.strokes[s][i].y);
    }
  }
  return text;
}

namespace {

/* A decimal number below `limit` at text[*at], at most five digits; advances *at. */
bool ReadNumber(const std::string& text, size_t* at, int limit, int* value) {
  size_t i = *at;
  int v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - *at < 5)
    v = v * 10 + (text[i++] - '0');
  if (i == *at || (i < text.size() && text[i] >= '0' && text[i] <= '9') || v >= limit)
    return false;
  *at = i;
  *value = v;
  return true;
}

bool Decode(const std::string& text, Ink* ink) {
  size_t at = 0, points = 0;
  if (text.empty()) return true;
  ink->strokes.push_back({});
  for (;;) {
    InkPoint p{};
    if (!ReadNumber(text, &at, ink->width, &p.x) || at >= text.size() || text[at++] != ',' ||
        !ReadNumber(text, &at, ink->height, &p.y) || ++points > kMaxInkPoints)
      return false;
    ink->strokes.back().push_back(p);
    if (at == text.size()) return true;
    const char separator = text[at++];
    if (separator == '|')
      ink->strokes.push_back({});
    else if (separator != ' ')
      return false;
  }
}

}  // namespace

bool DecodeStrokes(const std::string& text, int width, int height, Ink* ink) {
  ink->strokes.clear();
  ink->width = width;
  ink->height = height;
  const bool sized = width > 0 && height > 0 && width <= kMaxPadSide && height <= kMaxPadSide;
  if (sized && Decode(text, ink)) return true;
  ink->strokes.clear();
  return false;
}

InkFit FitInk(int fromW, int fromH, int toW, int toH) {
  if (fromW <= 0 || fromH <= 0 || toW <= 0 || toH <= 0) return {1.0, 0.0, 0.0};
  const double scale = std::min(double(toW) / fromW, double(toH) / fromH);
  return {scale, (toW - fromW * scale) / 2, (toH - fromH * scale) / 2};
}

InkPoint InkFit::Map(InkPoint p) const {
  return {int(std::lround(p.x * scale + dx)), int(std::lround(p.y * scale + dy))};
}

}  // namespace fenwirt
