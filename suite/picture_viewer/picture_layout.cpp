/* picture_layout.cpp - the picture viewer's layout (picture_layout.h). */
#include "picture_layout.h"

#include <algorithm>

ViewerLayout LayOutViewer(int width, int height, int textHeight, int margin, int pictureWidth,
                          int pictureHeight) {
  ViewerLayout l{};
  l.text = {margin, margin, std::max(margin, width - margin), margin + textHeight};
  const int top = l.text.bottom + margin;
  const int roomW = width - 2 * margin, roomH = height - top - margin;
  if (pictureWidth <= 0 || pictureHeight <= 0 || roomW <= 0 || roomH <= 0) {
    l.picture = {margin, top, margin, top};
    return l;
  }
  // The largest size of the picture's shape inside the room.
  long w = pictureWidth, h = pictureHeight;
  if (static_cast<long long>(roomW) * h <= static_cast<long long>(roomH) * w) {
    h = static_cast<long>(static_cast<long long>(h) * roomW / w);
    w = roomW;
  } else {
    w = static_cast<long>(static_cast<long long>(w) * roomH / h);
    h = roomH;
  }
  const int left = margin + (roomW - static_cast<int>(w)) / 2;
  const int y = top + (roomH - static_cast<int>(h)) / 2;
  l.picture = {left, y, left + static_cast<int>(w), y + static_cast<int>(h)};
  return l;
}
