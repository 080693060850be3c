/*
** services_fixture.h - what the clinical data service tests share: the access-layer fixture (a
** practice database in a fresh data directory, the host's session, the modal driver) with
** helpers that store record images through the host's session and tell whether a data file was
** left open.
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_field.h"

#include "db_fixture.h"

class ServicesTest : public DbTest {
 protected:
  /* Adds each record image to data file `file` (opened and closed around the adds). */
  void Store(short file, const std::vector<std::vector<uint8_t>>& records);
  void Store(short file, const std::vector<uint8_t>& record) {
    Store(file, std::vector<std::vector<uint8_t>>{record});
  }
  /* Whether the host's slot for `file` holds a handle. */
  static bool IsOpen(short file);
  /* Writes a setting into the practice's settings file (PELLORA.INI). */
  void WriteSetting(const char* section, const char* key, const char* value);
};

/* A zeroed record image of `size` bytes. */
inline std::vector<uint8_t> Blank(int size) { return std::vector<uint8_t>(size, 0); }
/* The text of field `f` of an image. */
inline std::string FieldText(const std::vector<uint8_t>& image, RecordField f) {
  return GetText(image.data(), f);
}
