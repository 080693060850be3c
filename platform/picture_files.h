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

#include <string>

#define PICTURE_SECTION "GENERAL"
#define PICTURE_PATH_KEY "PicturePath"
#define PICTURE_VIEWER_CLASS "PLRVeskarClass"
#define PICTURE_VIEWER_COMMAND "veskar.exe /ID%ld"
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
  unsigned long magnitude = id < 0 ? 0ul - static_cast<unsigned long>(id)
                                   : static_cast<unsigned long>(id);
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % 36]);
    magnitude /= 36;
  } while (magnitude);
  return std::string("p") + (id < 0 ? '-' : 'p') + digits;
}

#endif
