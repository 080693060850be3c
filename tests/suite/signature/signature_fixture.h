/*
** signature_fixture.h - shared by the signature component's tests: a fresh practice database in
** the test's data directory, the real Fenwirt.dll loaded for each test as the editor loads it
** (by name, then GetProcAddress "TabletSignatureDialog"), an owner window, a user logged in to
** the real utility library, a database session of the test's own to look at what was stored,
** and the mouse and painting helpers that drive and read the signature box.
*/
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_dir.h"
#include "kdb.h"
#include "modal_driver.h"
#include "signature.h"

using Rec = std::vector<uint8_t>;

class SignatureTest : public DataDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /* Adds a user and logs them in through the real login dialog; returns the user's number. */
  long LogIn(const std::string& login, const std::string& display);
  /* Adds patient `id` to the patient file. */
  void AddPatient(long id, const char* last, const char* first, const char* middle);
  /* TabletSignatureDialog as the editor calls it, owned by owner_. */
  long Call(long isSigned, long patient, const char* name, long noteDate);

  /* Every record of the signature file, whole, in record order. */
  std::vector<Rec> Signatures();
  /* The signature markers (note records of type 53) of one note, whole. */
  std::vector<Rec> Markers(long patient, long noteDate);
  /* Writes a record into data file `file` through the test's own session. */
  void Put(short file, Rec record);
  /* A signature marker of the note as another workstation would have written it. */
  void PutMarker(long patient, long noteDate);

  KDB_SESSION Session() const { return s_; }
  HWND Owner() const { return owner_; }

  ModalDriver driver_;

 private:
  std::vector<Rec> ReadAll(short file);
  HMODULE fenwirt_ = nullptr;
  TabletSignatureDialogProc dialog_ = nullptr;
  HWND owner_ = nullptr;
  KDB_SESSION s_ = 0;
};

/* A signature record of the test's own making (the layout of signature_record.h). */
Rec SignatureRecord(long patient, long noteDate, const std::string& login, const std::string& name,
                    const std::string& workstation, long signedDate, long signedTime, int padW,
                    int padH, int strokes, int points, const std::string& strokesText);

/* The day number of a date, through the utility library. */
long Day(int year, int month, int day);

/* Real mouse messages to the box: the button pressed at the first point, moved through the others
** and let go at the last; a single point is a dot. */
void Draw(HWND pad, const std::vector<POINT>& points);

/* What the box paints (WM_PRINTCLIENT into a bitmap of its client size). */
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  /* Whether the pixel has the ink colour (the system's window text colour). */
  bool Ink(int x, int y) const;
  /* How many pixels inside the focus frame (the outer kFrame pixels) have the ink colour. */
  static constexpr int kFrame = 3;
  int InkCount() const;
};
Picture Paint(HWND pad);

/* The fixed text of a record field, up to its NUL. */
std::string TextAt(const Rec& r, int offset, int width);
long I32At(const Rec& r, int offset);
int I16At(const Rec& r, int offset);
