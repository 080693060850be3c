// The patient picture and status warning of the search module against the real utility library
// and a real picture viewer process (veskar.exe): picture file names, the picture folder,
// whether a patient has a picture, handing a patient to the viewer (started or not), bringing
// it to the front, and the warnings for non-patients and inactive patients.
#include <gtest/gtest.h>

#include <fstream>

#include "patient_picture.h"
#include "picture_files.h"
#include "process.h"
#include "search_fixture.h"

namespace {

class PictureTest : public SearchTest {
 protected:
  void TearDown() override {
    CloseViewer();
    SearchTest::TearDown();
  }
  void Setting(const char* value) {
    WritePrivateProfileStringA("GENERAL", "PicturePath", value, DataFile("PELLORA.INI").c_str());
    AwaitSettingsLook();
  }
  /* A small bitmap for `patient` in the default picture folder. */
  std::string AddPicture(long patient, const char* extension = ".bmp") {
    const std::string folder = DataDir() + "\\VESKARS\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + PictureFileStem(patient) + extension;
    const std::vector<uint8_t> image =
        BitmapFileImage(8, 6, [](int x, int y) { return (x + y) % 2 ? 0x2060A0u : 0xF0E0C0u; });
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    return path;
  }
  /* The viewer's window, once a veskar.exe shows one (waiting up to `ms`); null otherwise. */
  static HWND Viewer(DWORD ms = 10000) {
    for (DWORD waited = 0;; waited += 50) {
      HWND w = FindWindowA(PICTURE_VIEWER_CLASS, nullptr);
      if (w && IsFromVeskar(w)) return w;
      if (waited >= ms) return nullptr;
      Sleep(50);
    }
  }
  static bool IsFromVeskar(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    char name[MAX_PATH] = {};
    DWORD n = sizeof name;
    const bool got = p && QueryFullProcessImageNameA(p, 0, name, &n);
    if (p) CloseHandle(p);
    const std::string image = got ? name : "";
    return image.size() >= 10 && !_stricmp(image.c_str() + image.size() - 10, "veskar.exe");
  }
  /* The viewer's title once it names `patient` (waiting up to 10 s). */
  static std::string TitleFor(HWND w, long patient) {
    const std::string named = "- patient " + std::to_string(patient);
    std::string title;
    for (int i = 0; i < 200; ++i, Sleep(50)) {
      char text[256] = {};
      GetWindowTextA(w, text, sizeof text);
      title = text;
      const size_t at = title.find(named), end = at + named.size();
      if (at != std::string::npos && (end == title.size() || title[end] == ' ')) break;
    }
    return title;
  }
  /* Ends every viewer this test started. */
  static void CloseViewer() {
    while (HWND w = FindWindowA(PICTURE_VIEWER_CLASS, nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
      PostMessageA(w, WM_CLOSE, 0, 0);
      if (p && WaitForSingleObject(p, 5000) != WAIT_OBJECT_0) TerminateProcess(p, 1);
      if (p) {
        WaitForSingleObject(p, 5000);
        CloseHandle(p);
      }
      if (!p) break;
    }
  }
};

TEST(PictureFiles, NamesInBase36) {
  const struct {
    long id;
    const char* stem;
  } cases[] = {{71, "pp1z"},
               {-71, "p-1z"},
               {0, "pp0"},
               {35, "ppz"},
               {36, "pp10"},
               {1001, "pprt"},
               {2147483647L, "ppzik0zj"},
               {-2147483647L - 1, "p-zik0zk"}};
  for (const auto& c : cases) EXPECT_EQ(PictureFileStem(c.id), c.stem) << c.id;
}

TEST_F(PictureTest, FolderFromTheSettingOrTheDataDirectory) {
  EXPECT_EQ(PictureFolder(), DataDir() + "\\VESKARS\\");
  EXPECT_EQ(PicturePattern(71), DataDir() + "\\VESKARS\\pp1z.*");
  EXPECT_EQ(PicturePattern(-71), DataDir() + "\\VESKARS\\p-1z.*");
  Setting("C:\\Practice\\Pictures");
  EXPECT_EQ(PicturePattern(71), "C:\\Practice\\Pictures\\pp1z.*");
  Setting("D:\\pics\\");
  EXPECT_EQ(PictureFolder(), "D:\\pics\\");
}

TEST_F(PictureTest, HasPatientPictureLooksForAnyExtension) {
  AddPicture(71, ".jpg");
  CreateDirectoryA((DataDir() + "\\VESKARS\\pp20.dir").c_str(), nullptr);  // 72: a folder only
  EXPECT_EQ(HasPatientPicture(71), 1);
  EXPECT_EQ(HasPatientPicture(-71), 0);
  EXPECT_EQ(HasPatientPicture(72), 0);
  Setting(std::string(300, 'x').c_str());  // a folder too long for a path
  EXPECT_EQ(HasPatientPicture(71), 0);
}

TEST_F(PictureTest, ShowWithoutARunningViewer) {
  AddPicture(71);
  EXPECT_EQ(ActivatePictureViewer(), 0);
  EXPECT_EQ(ShowPatientPicture(71, 0), 0) << "without the start flag nothing is started";
  EXPECT_EQ(Viewer(1000), nullptr);
  EXPECT_GT(ShowPatientPicture(71, 1), 31);  // started through the utility library
  HWND w = Viewer();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TitleFor(w, 71), "Pellora Picture Viewer - patient 71 (pp1z.bmp)");
}

TEST_F(PictureTest, ShowAndActivateARunningViewer) {
  AddPicture(-71);
  ChildProcess viewer;
  ASSERT_TRUE(viewer.Start("veskar.exe", "/ID72"));
  HWND w = Viewer();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TitleFor(w, 72), "Pellora Picture Viewer - patient 72");
  EXPECT_NE(ShowPatientPicture(-71, 0), 0);
  EXPECT_EQ(TitleFor(w, -71), "Pellora Picture Viewer - patient -71 (p-1z.bmp)");
  // A second start hands its patient over and ends.
  EXPECT_EQ(RunProcess("veskar.exe", "/ID1001", 10000), 0);
  EXPECT_EQ(TitleFor(w, 1001), "Pellora Picture Viewer - patient 1001");
  EXPECT_EQ(FindWindowExA(nullptr, w, PICTURE_VIEWER_CLASS, nullptr), nullptr) << "one viewer";
  ShowWindow(w, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(w));
  ActivatePictureViewer();
  EXPECT_FALSE(IsIconic(w)) << "shown normally";
}

BOOL CALLBACK FindShownIcon(HWND child, LPARAM found) {
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  if ((style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
      SendMessageA(child, STM_GETICON, 0, 0))
    *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

/* Whether a message box shows an icon: a visible icon control that holds one. */
bool ShowsIcon(HWND box) {
  bool shown = false;
  EnumChildWindows(box, FindShownIcon, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

TEST_F(PictureTest, StatusWarnings) {
  struct Case {
    long patient;
    const char* text;  // nullptr: no box
    int result;
  } cases[] = {
      {103, "Selected Patient has a Non-Patient Status", IDOK},
      {107, "Selected Patient has an Inactive Status", IDOK},
      {108, nullptr, 0},
      {105, nullptr, 0},  // archived
      {999, nullptr, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patient);
    if (c.text) {
      const std::string text = c.text;
      driver.Expect([text](HWND box) {
        EXPECT_EQ(ModalDriver::Title(box), "Warning");
        EXPECT_NE(ModalDriver::Joined(box).find(text), std::string::npos)
            << ModalDriver::Joined(box);
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr) << "OK only";
        EXPECT_FALSE(ShowsIcon(box)) << "no icon";
        ModalDriver::Press(box, IDOK);
      });
    }
    EXPECT_EQ(WarnPatientStatus(nullptr, c.patient), c.result);
  }
}

}  // namespace
