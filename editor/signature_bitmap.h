/*
** signature_bitmap.h - the pictures of the note editor's signature button: 24-bit bitmaps
** loaded as device-independent sections whose magenta background takes the colour of the
** button's face, so they sit on the button in every colour scheme.
*/
#ifndef TORVANE_NOTES_SIGNATURE_BITMAP_H
#define TORVANE_NOTES_SIGNATURE_BITMAP_H

#include <windows.h>

#include <cstdint>

/* The background colour of the bitmaps as drawn. */
constexpr COLORREF kSignatureBitmapKey = RGB(255, 0, 255);

/* In 24-bit pixel rows (blue, green, red; `stride` bytes apart), gives every pixel of colour
** `key` the colour `with`. Returns the number of pixels changed. */
int ReplaceKeyColour(uint8_t* bits, int width, int height, int stride, COLORREF key,
                     COLORREF with);

/* Loads bitmap `id` of `instance` as a device-independent section with its background in `face`.
** Null when it cannot be loaded. The caller deletes it. */
HBITMAP LoadSignatureBitmap(HINSTANCE instance, int id, COLORREF face);

#endif
