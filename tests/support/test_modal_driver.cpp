// The modal driver against a real dialog template and real message boxes: it sees the dialog
// after WM_INITDIALOG, edits and presses, handles a box nested in the dialog, and cancels a
// dialog nobody expected instead of hanging. And the clean-up of processes a test started.
#include <gtest/gtest.h>

#include "data_dir.h"
#include "foreign_window.h"
#include "modal_driver.h"
#include "process.h"

namespace {
constexpr int kDialog = 100, kName = 1001, kActive = 1002;

struct Probe {
  std::string name;
  bool active = false;
};

INT_PTR CALLBACK ProbeProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  Probe* p = reinterpret_cast<Probe*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lp);
      p = reinterpret_cast<Probe*>(lp);
      SetDlgItemTextA(dlg, kName, p->name.c_str());
      CheckDlgButton(dlg, kActive, p->active ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        char buf[256];
        GetDlgItemTextA(dlg, kName, buf, sizeof buf);
        if (!buf[0]) {
          MessageBoxA(dlg, "A name is required.", "Driver probe", MB_OK | MB_ICONWARNING);
          return TRUE;
        }
        p->name = buf;
        p->active = IsDlgButtonChecked(dlg, kActive) == BST_CHECKED;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

INT_PTR RunProbe(Probe& p) {
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kDialog), nullptr, ProbeProc,
                         reinterpret_cast<LPARAM>(&p));
}
}  // namespace

TEST(ModalDriver, DrivesDialogFromResource) {
  ModalDriver drv;
  Probe p{"Smith", false};
  drv.Expect([](HWND dlg) {
    EXPECT_EQ(ModalDriver::Title(dlg), "Driver probe");
    EXPECT_EQ(ModalDriver::Text(dlg, kName), "Smith");  // WM_INITDIALOG has run
    ModalDriver::SetText(dlg, kName, "Jones");
    ASSERT_TRUE(ModalDriver::Press(dlg, kActive));
    ASSERT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  EXPECT_EQ(RunProbe(p), IDOK);
  EXPECT_EQ(p.name, "Jones");
  EXPECT_TRUE(p.active);
  EXPECT_EQ(drv.Pending(), 0u);
  EXPECT_EQ(drv.Unexpected(), 0);
}

TEST(ModalDriver, HandlesMessageBoxNestedInDialog) {
  ModalDriver drv;
  Probe p;
  bool boxSeen = false;
  drv.Expect([&](HWND dlg) {
    ASSERT_TRUE(ModalDriver::Press(dlg, IDOK));  // empty name: the box below opens and closes
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(IsWindow(dlg));
    ModalDriver::SetText(dlg, kName, "Brown");
    ASSERT_TRUE(ModalDriver::Press(dlg, IDOK));
  });
  drv.Expect([&](HWND box) {
    boxSeen = true;
    EXPECT_NE(ModalDriver::Joined(box).find("A name is required."), std::string::npos);
    ASSERT_TRUE(ModalDriver::Press(box, IDOK));
  });
  EXPECT_EQ(RunProbe(p), IDOK);
  EXPECT_EQ(p.name, "Brown");
}

TEST(ModalDriver, AnswersMessageBox) {
  ModalDriver drv;
  drv.Expect([](HWND box) {
    EXPECT_EQ(ModalDriver::Title(box), "Confirm");
    ASSERT_TRUE(ModalDriver::Press(box, IDNO));
  });
  EXPECT_EQ(MessageBoxA(nullptr, "Delete it?", "Confirm", MB_YESNO), IDNO);
}

TEST(ModalDriver, CancelsUnexpectedDialog) {
  ModalDriver drv;
  Probe p{"x", false};
  EXPECT_EQ(RunProbe(p), IDCANCEL);
  EXPECT_EQ(drv.Unexpected(), 1);
  EXPECT_EQ(p.name, "x");
}

// The clean-up after a test ends a copy that a process of the test started in turn (as a
// hand-off starts a new host), found through its parent, and only copies of the program named.
TEST(ProcessCleanUp, EndsWhatTheTestsProcessesStarted) {
  ChildProcess shell;  // cmd runs the dialog as its own child and waits for it
  const std::string demo = "\"" + BinaryDir() + "\\dialog_demo.exe\"";
  ASSERT_TRUE(shell.Start("C:\\windows\\system32\\cmd.exe", "/c " + demo));
  std::vector<DWORD> running;
  for (int i = 0; i < 200 && (running = ProcessesNamed("dialog_demo.exe")).empty(); ++i)
    Sleep(50);
  ASSERT_EQ(running.size(), 1u);
  HANDLE demoProcess = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, running[0]);
  ASSERT_TRUE(demoProcess);
  EXPECT_EQ(EndProcessesStartedHere("no_such_program.exe"), 0);
  EXPECT_EQ(WaitForSingleObject(demoProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(EndProcessesStartedHere("dialog_demo.exe"), 1);
  EXPECT_EQ(WaitForSingleObject(demoProcess, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  TerminateProcess(demoProcess, 1);
  CloseHandle(demoProcess);
  EXPECT_NE(shell.Wait(30000), -1);
}
