/*
** list_fonts.cpp - the fonts of the multi-column lists from the suite's settings.
*/
#include "list_fonts.h"

#include <cstdio>
#include <cstring>

#include "plr.h"

const char kListFont1Default[] = "MS Sans Serif,8,6,600";
const char kListFont2Default[] = "MS Sans Serif,8,6,400";

namespace {

constexpr short kSettingSize = 40;

/* The setting `key`, or `fallback` when it cannot be read or does not split. */
ListFontSpec ReadSpec(const char* key, const char* fallback) {
  ListFontSpec spec{};
  ParseListFontSpec(fallback, &spec);
  char text[kSettingSize] = {};
  if (PlrGetTextSettingFrom("GENERAL", key, "", text, kSettingSize, PLR_SETTINGS_NAME) > 0) {
    text[kSettingSize - 1] = '\0';
    ParseListFontSpec(text, &spec);
  }
  return spec;
}

HFONT CreateFromSpec(const ListFontSpec& s) {
  return CreateFontA(s.height, s.width, 0, 0, s.weight, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH, s.face);
}

SIZE MeasureX(HDC dc, HFONT font) {
  SIZE size{};
  if (!dc || !font) return size;
  HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32A(dc, "x", 1, &size);
  SelectObject(dc, old);
  return size;
}

}  // namespace

bool ParseListFontSpec(const char* text, ListFontSpec* spec) {
  if (!text || !spec) return false;
  ListFontSpec s{};
  if (std::sscanf(text, "%31[^',']%*c%d%*c%d%*c%d", s.face, &s.height, &s.width, &s.weight) != 4)
    return false;
  *spec = s;
  return true;
}

ListFonts LoadListFonts(HWND window) {
  ListFonts f{};
  f.font1 = CreateFromSpec(ReadSpec("Font1", kListFont1Default));
  f.font2 = CreateFromSpec(ReadSpec("Font2", kListFont2Default));
  HDC dc = GetDC(window);
  const SIZE one = MeasureX(dc, f.font1);
  const SIZE two = MeasureX(dc, f.font2);
  if (dc) ReleaseDC(window, dc);
  f.width1 = one.cx;
  f.height1 = one.cy;
  f.width2 = two.cx;
  f.height2 = two.cy;
  f.maxWidth = one.cx > two.cx ? one.cx : two.cx;
  f.maxHeight = one.cy > two.cy ? one.cy : two.cy;
  return f;
}

void FreeListFonts(ListFonts* fonts) {
  if (!fonts) return;
  if (fonts->font1) DeleteObject(fonts->font1);
  if (fonts->font2) DeleteObject(fonts->font2);
  fonts->font1 = fonts->font2 = nullptr;
}
