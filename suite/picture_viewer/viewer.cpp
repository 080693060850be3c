/*
** viewer.cpp - veskar.exe, the suite's patient picture viewer: a window of the class
** "PLRVeskarClass" that shows the picture file of the patient named on its command line
** ("/ID<id>") or by message 1124 (lParam = the patient id), found in the suite's picture folder
** (picture_files.h). Pictures are Windows bitmaps (.bmp); the window title names the patient
** and the file shown. A second start hands its patient to the running viewer and ends.
*/
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "picture_files.h"
#include "picture_layout.h"
#include "plr.h"
#include "shared/guarded_window.h"

namespace {

constexpr char kTitle[] = "Pellora Picture Viewer";

struct Viewer {
  HWND window = nullptr;
  long patient = 0;
  bool hasPatient = false;
  HBITMAP picture = nullptr;
  SIZE size{};
  std::string caption;
} g_viewer;

/* The picture folder as the suite's utility library gives it. */
std::string PictureFolderFromLibrary() {
  HMODULE plr = LoadLibraryA("plr32.dll");
  auto textFrom = plr ? reinterpret_cast<decltype(&PlrGetTextSettingFrom)>(reinterpret_cast<void*>(
                            GetProcAddress(plr, MAKEINTRESOURCEA(PLR_ORD_TEXT_SETTING_FROM))))
                      : nullptr;
  auto dataDir = plr ? reinterpret_cast<decltype(&PlrGetDataDirectory)>(reinterpret_cast<void*>(
                           GetProcAddress(plr, MAKEINTRESOURCEA(PLR_ORD_DATA_DIRECTORY))))
                     : nullptr;
  char directory[MAX_PATH] = {}, folder[MAX_PATH] = {};
  if (dataDir) dataDir(directory, sizeof directory);
  directory[sizeof directory - 1] = 0;
  const std::string fallback = DefaultPictureFolder(directory);
  if (textFrom)
    textFrom(PICTURE_SECTION, PICTURE_PATH_KEY, fallback.c_str(), folder, sizeof folder,
             PLR_SETTINGS_NAME);
  else
    std::snprintf(folder, sizeof folder, "%s", fallback.c_str());
  folder[sizeof folder - 1] = 0;
  return PictureFolderWithBackslash(folder);
}

bool IsBitmapName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && !lstrcmpiA(dot, ".bmp");
}

void Show(long patient) {
  if (g_viewer.picture) DeleteObject(g_viewer.picture);
  g_viewer = Viewer{g_viewer.window, patient, true, nullptr, {}, ""};
  const std::string folder = PictureFolderFromLibrary();
  const std::string pattern = folder + PictureFileStem(patient) + ".*";
  std::string shown, other;
  WIN32_FIND_DATAA found;
  HANDLE search =
      pattern.size() < MAX_PATH ? FindFirstFileA(pattern.c_str(), &found) : INVALID_HANDLE_VALUE;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      if (IsBitmapName(found.cFileName))
        shown = found.cFileName;
      else if (other.empty())
        other = found.cFileName;
    } while (shown.empty() && FindNextFileA(search, &found));
    FindClose(search);
  }
  char text[400];
  if (!shown.empty()) {
    g_viewer.picture =
        static_cast<HBITMAP>(LoadImageA(nullptr, (folder + shown).c_str(), IMAGE_BITMAP, 0, 0,
                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    BITMAP info{};
    if (g_viewer.picture && GetObjectA(g_viewer.picture, sizeof info, &info))
      g_viewer.size = {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
  }
  if (g_viewer.picture)
    std::snprintf(text, sizeof text, "Patient %ld - %s", patient, shown.c_str());
  else if (!shown.empty())
    std::snprintf(text, sizeof text, "The picture %s of patient %ld cannot be read.", shown.c_str(),
                  patient);
  else if (!other.empty())
    std::snprintf(text, sizeof text,
                  "The picture %s of patient %ld is not a bitmap (.bmp); only bitmaps are shown.",
                  other.c_str(), patient);
  else
    std::snprintf(text, sizeof text, "No picture on file for patient %ld in %s", patient,
                  folder.c_str());
  g_viewer.caption = text;
  std::snprintf(text, sizeof text, "%s - patient %ld%s%s%s", kTitle, patient,
                g_viewer.picture ? " (" : "", g_viewer.picture ? shown.c_str() : "",
                g_viewer.picture ? ")" : "");
  SetWindowTextA(g_viewer.window, text);
  InvalidateRect(g_viewer.window, nullptr, TRUE);
}

HFONT MessageFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return CreateFontIndirectA(&metrics.lfMessageFont);
  return nullptr;
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  HFONT font = MessageFont();
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int margin = MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 96);
  const ViewerLayout layout = LayOutViewer(client.right, client.bottom, tm.tmHeight, margin,
                                           g_viewer.size.cx, g_viewer.size.cy);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT text = layout.text;
  const std::string caption = g_viewer.hasPatient ? g_viewer.caption : "No patient";
  DrawTextA(dc, caption.c_str(), -1, &text,
            DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (g_viewer.picture && layout.picture.right > layout.picture.left) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, g_viewer.picture);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, layout.picture.left, layout.picture.top,
               layout.picture.right - layout.picture.left,
               layout.picture.bottom - layout.picture.top, source, 0, 0, g_viewer.size.cx,
               g_viewer.size.cy, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  if (font) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  EndPaint(window, &ps);
}

LRESULT ViewerMessage(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case PICTURE_SHOW_PATIENT:
      Show(static_cast<long>(lp));
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_SIZE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) DestroyWindow(window);
      return 0;
    case WM_GETMINMAXINFO: {
      RECT r = {0, 0, kViewerMinWidth, kViewerMinHeight};
      AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
      reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
      return 0;
    }
    case WM_DESTROY:
      if (g_viewer.picture) DeleteObject(g_viewer.picture);
      g_viewer.picture = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, msg, wp, lp);
}

/* The patient of a "/ID<id>" argument (any case); false when there is none. */
bool PatientFromCommandLine(const char* line, long* patient) {
  for (const char* p = line; p && *p; ++p) {
    if (p[0] == '/' && (p[1] == 'I' || p[1] == 'i') && (p[2] == 'D' || p[2] == 'd')) {
      char* end = nullptr;
      *patient = std::strtol(p + 3, &end, 10);
      return end != p + 3;
    }
  }
  return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  long patient = 0;
  const bool named = PatientFromCommandLine(commandLine, &patient);
  if (HWND running = FindWindowA(PICTURE_VIEWER_CLASS, nullptr)) {
    if (named) PostMessageA(running, PICTURE_SHOW_PATIENT, 0, patient);
    return 0;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = guarded::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = PICTURE_VIEWER_CLASS;
  if (!RegisterClassA(&wc)) return 1;
  /* 420 x 480 at 96 dots per inch, as large to the eye at the system's DPI. */
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  guarded::WindowFunction<decltype(&ViewerMessage)> viewer("picture viewer", ViewerMessage);
  g_viewer.window = CreateWindowExA(0, PICTURE_VIEWER_CLASS, kTitle, WS_OVERLAPPEDWINDOW,
                                    CW_USEDEFAULT, CW_USEDEFAULT, MulDiv(420, dpi, 96),
                                    MulDiv(480, dpi, 96), nullptr, nullptr, instance, &viewer);
  if (!g_viewer.window) return 1;
  if (named) Show(patient);
  ShowWindow(g_viewer.window, show);
  UpdateWindow(g_viewer.window);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
