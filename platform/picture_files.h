/*
** picture_files.h - where the suite keeps its patients' pictures and what their files are
** called; shared by the patient search module and the picture viewer veskar.exe.
**
** Picture folder: the setting "PicturePath" of section "GENERAL" in the settings file
** "PELLORA"; by default the data directory, a backslash, then "VESKARS\". The folder always ends
** with a backslash. A patient's picture file is the folder, then "p", then 'p' for an id of 0 or
** more or '-' for a negative id, then the id's absolute value in base 36 (0-9, a-z), then any
** extension: patient 71 is "pp1z.*", patient -71 "p-1z.*".
**
** The viewer is a program of its own: its main window has the class "PLRVeskarClass"; it is
** started as "veskar.exe /ID<id>" and shows another patient on message 1124 with the id as
** lParam.
*/
#ifndef TORVANE_PLATFORM_PICTURE_FILES_H
#define TORVANE_PLATFORM_PICTURE_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#define PICTURE_SECTION "GENERAL"
#define PICTURE_PATH_KEY "PicturePath"
#define PICTURE_VIEWER_CLASS "PLRVeskarClass"
#define PICTURE_VIEWER_PROGRAM "veskar.exe"
#define PICTURE_VIEWER_ARGUMENTS "/ID%ld"
enum { PICTURE_SHOW_PATIENT = 1124 };

/* `folder` with a backslash added when it does not end with one ("" stays ""). */
inline std::string PictureFolderWithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

/* The folder used when the setting is absent: the data directory, then "VESKARS\". */
inline std::string DefaultPictureFolder(const std::string& dataDirectory) {
  return PictureFolderWithBackslash(dataDirectory) + "VESKARS\\";
}

/* The name of a patient's picture file without folder and extension ("pp1z" for 71, "p-1z" for
** -71). Every 32-bit id has one, the most negative included. */
inline std::string PictureFileStem(long id) {
  unsigned long magnitude =
      id < 0 ? 0ul - static_cast<unsigned long>(id) : static_cast<unsigned long>(id);
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % 36]);
    magnitude /= 36;
  } while (magnitude);
  return std::string("p") + (id < 0 ? '-' : 'p') + digits;
}

/* The suite keeps pictures as Windows bitmap files (.bmp). The file image of a 24-bit bitmap of
** `width` x `height` pixels, `pixel(x, y)` giving 0xRRGGBB with y = 0 the top row. */
template <class Pixel>
std::vector<uint8_t> BitmapFileImage(int width, int height, Pixel pixel) {
  const int row = (width * 3 + 3) & ~3;
  const uint32_t bits = static_cast<uint32_t>(row) * height, offset = 54;
  std::vector<uint8_t> file(offset + bits, 0);
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, offset + bits, 4);
  put(10, offset, 4);
  put(14, 40, 4);  // BITMAPINFOHEADER
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);  // bottom-up rows
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, bits, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb = pixel(x, y);
      uint8_t* p = &file[offset + static_cast<size_t>(height - 1 - y) * row + x * 3];
      p[0] = static_cast<uint8_t>(rgb), p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb >> 16);
    }
  return file;
}

#endif
