// Opens the signature dialog on a fresh copy of the demo practice, for the screenshot script
// (scenes "signature" and "signature-signed"). Not a test.
//   signature_demo.exe sign    the dialog for Elena Vasquez's latest note, signed in with the
//                              mouse by Dana Ruiz (real mouse messages to the box), not yet stored
//   signature_demo.exe view    the demo's signed note: its stored signature, read-only
// The practice is made in %TEMP%\signature_demo by pelloradb (create, seed-demo, user add); the
// dialog stays open until the program is ended.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data_dir.h"
#include "kdb.h"
#include "login_ids.h"
#include "modal_driver.h"
#include "plr.h"
#include "process.h"
#include "shared/day_numbers.h"
#include "signature.h"
#include "signature_ids.h"

namespace {

const char kPassword[] = "scene pen\n";

/* The practice folder, emptied of what an earlier run left. */
std::string FreshDataDir() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string dir = std::string(temp) + "signature_demo";
  RemoveTree(dir);
  return dir;
}

bool Tool(const std::string& arguments, const std::string& input = "") {
  return RunProcessWithInput("pelloradb.exe", arguments, input, 120000) == 0;
}

/* A cursive "Dana Ruiz" of loops and strokes, as points in a box of `w` x `h` pixels. */
std::vector<std::vector<POINT>> Signature(int w, int h) {
  auto at = [w, h](double x, double y) { return POINT{LONG(x * w), LONG(y * h)}; };
  std::vector<std::vector<POINT>> strokes;
  // "D": the stem, then the bow.
  strokes.push_back({at(0.07, 0.22), at(0.065, 0.45), at(0.06, 0.70)});
  std::vector<POINT> bow;
  for (double t = -1.4; t <= 1.6; t += 0.12)
    bow.push_back(at(0.06 + 0.07 * std::cos(t), 0.46 + 0.25 * std::sin(t)));
  strokes.push_back(bow);
  // "ana": loops running along the line.
  std::vector<POINT> loops;
  for (double t = 0; t <= 6 * 3.14159; t += 0.18)
    loops.push_back(at(0.15 + 0.011 * t - 0.024 * std::sin(t), 0.68 - 0.13 * (1 + std::cos(t))));
  strokes.push_back(loops);
  // "R": stem, bow and leg, run on into the loops of "uiz".
  std::vector<POINT> r = {at(0.42, 0.70), at(0.425, 0.45), at(0.43, 0.20)};
  for (double t = -1.5; t <= 1.5; t += 0.15)
    r.push_back(at(0.43 + 0.06 * std::cos(t), 0.33 + 0.13 * std::sin(t)));
  r.push_back(at(0.50, 0.70));
  for (double t = 0; t <= 6 * 3.14159; t += 0.18)
    r.push_back(at(0.50 + 0.012 * t - 0.024 * std::sin(t), 0.68 - 0.12 * (1 + std::cos(t))));
  strokes.push_back(r);
  strokes.push_back({at(0.60, 0.40)});  // the dot of the i
  // The underline, with a flourish.
  std::vector<POINT> line;
  for (double x = 0.05; x <= 0.93; x += 0.02) line.push_back(at(x, 0.86 - 0.04 * std::sin(x * 6)));
  strokes.push_back(line);
  return strokes;
}

void DrawSignature(HWND pad) {
  RECT r;
  GetClientRect(pad, &r);
  for (const std::vector<POINT>& stroke : Signature(r.right, r.bottom)) {
    SendMessageA(pad, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(stroke[0].x, stroke[0].y));
    for (size_t i = 1; i < stroke.size(); ++i)
      SendMessageA(pad, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(stroke[i].x, stroke[i].y));
    SendMessageA(pad, WM_LBUTTONUP, 0, MAKELPARAM(stroke.back().x, stroke.back().y));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool view = argc > 1 && std::string(argv[1]) == "view";
  const std::string dir = FreshDataDir();
  SetEnvironmentVariableA("PELLORA_DATA", dir.c_str());
  const std::string quoted = "\"" + dir + "\"";
  if (!Tool("create " + quoted) || !Tool("seed-demo " + quoted) ||
      !Tool("user add " + quoted + " druiz \"Dana Ruiz\"", kPassword) ||
      !Tool("grant " + quoted + " druiz 58 49 --as druiz", kPassword) ||
      KDB_InitDataBase(dir.c_str()) != 1) {
    std::fprintf(stderr, "the demo practice could not be made in %s\n", dir.c_str());
    return 1;
  }
  ModalDriver driver;
  driver.Expect([](HWND dlg) {
    ModalDriver::SetText(dlg, IDC_LOGIN_USER, "druiz");
    ModalDriver::SetText(dlg, IDC_LOGIN_PASSWORD, "scene pen");
    ModalDriver::Press(dlg, IDOK);
  });
  if (PlrLogin(nullptr, nullptr) <= 0) return 1;
  HWND owner = CreateWindowExA(0, "STATIC", "Clinical Notes", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               60, 40, 900, 660, nullptr, nullptr, GetModuleHandleA(nullptr),
                               nullptr);
  HMODULE fenwirt = LoadLibraryA("Fenwirt.dll");
  auto dialog = fenwirt ? reinterpret_cast<TabletSignatureDialogProc>(reinterpret_cast<void*>(
                              GetProcAddress(fenwirt, "TabletSignatureDialog")))
                        : nullptr;
  if (!dialog) return 1;
  const long today = suite_calendar::TodayDayNumber();
  // The dialog stays open for the picture: in the view as it opened, otherwise once signed in.
  driver.Expect([view](HWND dlg) {
    if (!view) DrawSignature(GetDlgItem(dlg, IDC_SIG_PAD));
  });
  // The demo's signed note is Elena Vasquez's of 700 days ago; her latest is 10 days ago.
  const long result = view ? dialog(owner, 1, 1001, "Vasquez, Elena M", today - 700)
                           : dialog(owner, 0, 1001, "", today - 10);
  std::printf("TabletSignatureDialog returned %ld\n", result);
  DestroyWindow(owner);
  FreeLibrary(fenwirt);
  return 0;
}
