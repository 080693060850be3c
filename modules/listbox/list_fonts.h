/*
** list_fonts.h - the two fonts of the suite's multi-column lists, from the text settings "Font1"
** and "Font2" of section "GENERAL" in the suite's settings ("face,height,width,weight").
*/
#ifndef TORVANE_MODULES_LISTBOX_LIST_FONTS_H
#define TORVANE_MODULES_LISTBOX_LIST_FONTS_H

#include <windows.h>

/* The fallbacks when a setting cannot be read (or does not split into its four parts). */
extern const char kListFont1Default[];  // "MS Sans Serif,8,6,600"
extern const char kListFont2Default[];  // "MS Sans Serif,8,6,400"

struct ListFontSpec {
  char face[LF_FACESIZE];  // at most 31 characters
  int height, width, weight;
};

/* Splits "face,height,width,weight" (the face ends at the first comma or apostrophe; one
** character separates the numbers). False, leaving `spec` unchanged, unless all four parts are
** there. */
bool ParseListFontSpec(const char* text, ListFontSpec* spec);

struct ListFonts {
  HFONT font1, font2;           // created fonts (none when creation failed)
  int width1, height1;          // size of "x" in font 1
  int width2, height2;          // size of "x" in font 2
  int maxWidth, maxHeight;      // the larger of each
};

/* Reads both settings (40 characters each), creates the fonts with their height, width, weight,
** variable pitch and face (every other attribute 0) and measures "x" in each on `window`'s
** display context. Returns the fonts and sizes; free them with FreeListFonts. */
ListFonts LoadListFonts(HWND window);
/* Deletes the two fonts (and clears them). */
void FreeListFonts(ListFonts* fonts);

#endif
