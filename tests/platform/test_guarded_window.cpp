/*
** test_guarded_window.cpp - the shared dialog, window and subclass procedures, on a small dialog
** template of the test's own: a handler that throws ends its dialog with the dialog's failure
** result (the failure reported once, the process going on), each dialog and window gets the
** state it was created with, and the export guard answers its caller's failure value.
*/
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "modal_driver.h"
#include "shared/guarded_call.h"
#include "shared/guarded_window.h"

namespace {

constexpr int kProbe = 200, kText = 1001, kNested = 1002;
const char* const kProbeName = MAKEINTRESOURCEA(kProbe);

/* Counts the reports of the shared procedures while it lives. */
class ReportCount {
 public:
  ReportCount() : before_(guarded::SetFailureReporter(Count)) { texts().clear(); }
  ~ReportCount() { guarded::SetFailureReporter(before_); }
  static std::vector<std::string>& texts() {
    static std::vector<std::string> all;
    return all;
  }

 private:
  static void Count(const char* text) { texts().push_back(text); }
  guarded::FailureReporter before_;
};

/* The probe dialog: shows `text`, keeps what was typed on OK, and once `failAt` arrives throws
** on that and on every message after it, as a handler in a broken state would. */
struct Probe : guarded::GuardedDialog {
  Probe(std::string t, UINT fail, INT_PTR failure)
      : GuardedDialog("probe", failure), text(std::move(t)), failAt(fail) {}
  std::string text;
  UINT failAt = 0;
  bool failing = false;
  bool destroyed = false;
  Probe* nested = nullptr;  // opened by the Another button
  INT_PTR nestedResult = 0;

  INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_DESTROY) destroyed = true;
    // A command is a button's click: not the edit's own notifications while it is filled.
    if (message == failAt && (message != WM_COMMAND || HIWORD(wParam) == BN_CLICKED))
      failing = true;
    if (failing) throw std::runtime_error("probe failed");
    if (message == WM_INITDIALOG) {
      SetDlgItemTextA(dialog, kText, text.c_str());
      return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
      case IDOK: text = ModalDriver::Text(dialog, kText); EndDialog(dialog, IDOK); return TRUE;
      case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
      case kNested:
        nestedResult = guarded::RunModal(GetModuleHandleA(nullptr), kProbeName, dialog, *nested);
        return TRUE;
      default: return FALSE;
    }
  }
};

INT_PTR RunProbe(Probe& probe) {
  return guarded::RunModal(GetModuleHandleA(nullptr), kProbeName, nullptr, probe);
}

/* Makes the dialog paint now, and presses OK should the paint not end it. */
void PaintThenOk(HWND dialog) {
  InvalidateRect(dialog, nullptr, TRUE);
  UpdateWindow(dialog);
  if (IsWindow(dialog)) ModalDriver::Press(dialog, IDOK);
}

}  // namespace

// At initialisation, on a command and while painting, with the failure values the product's
// openers expect: the dialog ends with that value, its ending still reaches the handler (which
// keeps failing), and the failure is reported once.
TEST(GuardedDialog, AFailingHandlerEndsTheDialogWithItsFailureResult) {
  struct Case {
    UINT failAt;
    INT_PTR failure;
  } cases[] = {{WM_INITDIALOG, -1}, {WM_COMMAND, IDCANCEL}, {WM_COMMAND, 0}, {WM_PAINT, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message " << c.failAt << ", failure " << c.failure);
    ModalDriver driver;
    ReportCount reports;
    if (c.failAt == WM_COMMAND) driver.Expect([](HWND d) { ModalDriver::Press(d, IDOK); });
    if (c.failAt == WM_PAINT) driver.Expect(PaintThenOk);
    Probe probe("kept", c.failAt, c.failure);
    EXPECT_EQ(RunProbe(probe), c.failure);
    EXPECT_TRUE(probe.Failed());
    EXPECT_TRUE(probe.destroyed) << "the dialog's ending reached its handler";
    EXPECT_EQ(probe.text, "kept");
    ASSERT_EQ(reports.texts().size(), 1u);
    EXPECT_NE(reports.texts()[0].find("\"probe\""), std::string::npos) << reports.texts()[0];
    EXPECT_NE(reports.texts()[0].find("probe failed"), std::string::npos) << reports.texts()[0];
    EXPECT_EQ(driver.Unexpected(), 0);
  }
}

// A handler that does not fail: the dialog's own result, nothing reported; and the same object
// may run its dialog again.
TEST(GuardedDialog, AHandlerThatDoesNotFailGivesTheDialogsResult) {
  ModalDriver driver;
  ReportCount reports;
  Probe probe("first", WM_NULL - 1, -1);  // a message that never comes
  for (const char* typed : {"second", "third"}) {
    driver.Expect([typed](HWND d) {
      ModalDriver::SetText(d, kText, typed);
      ModalDriver::Press(d, IDOK);
    });
    EXPECT_EQ(RunProbe(probe), IDOK);
    EXPECT_EQ(probe.text, typed);
  }
  EXPECT_FALSE(probe.Failed());
  EXPECT_TRUE(reports.texts().empty());
}

// Two dialogs of one kind open at once, the second owned by the first: each shows and keeps its
// own state, and the second's failure ends only the second.
TEST(GuardedDialog, TwoDialogsOpenAtOnceKeepTheirOwnState) {
  for (const bool secondFails : {false, true}) {
    SCOPED_TRACE(secondFails ? "the second fails" : "neither fails");
    ModalDriver driver;
    ReportCount reports;
    Probe outer("outer", WM_NULL - 1, -1);
    Probe inner("inner", secondFails ? WM_COMMAND : WM_NULL - 1, IDCANCEL);
    outer.nested = &inner;
    std::string outerShown, innerShown, outerAfter;
    driver.Expect([&](HWND d) {
      outerShown = ModalDriver::Text(d, kText);
      ModalDriver::SetText(d, kText, "outer typed");
      ModalDriver::Press(d, kNested);  // runs the inner dialog to its end
      outerAfter = ModalDriver::Text(d, kText);
      ModalDriver::Press(d, IDOK);
    });
    driver.Expect([&](HWND d) {
      innerShown = ModalDriver::Text(d, kText);
      ModalDriver::SetText(d, kText, "inner typed");
      ModalDriver::Press(d, IDOK);
    });
    EXPECT_EQ(RunProbe(outer), IDOK);
    EXPECT_EQ(outerShown, "outer");
    EXPECT_EQ(innerShown, "inner");
    EXPECT_EQ(outerAfter, "outer typed");
    EXPECT_EQ(outer.text, "outer typed");
    EXPECT_EQ(inner.text, secondFails ? "inner" : "inner typed");
    EXPECT_EQ(outer.nestedResult, secondFails ? IDCANCEL : IDOK);
    EXPECT_FALSE(outer.Failed());
    EXPECT_EQ(inner.Failed(), secondFails);
    EXPECT_EQ(reports.texts().size(), secondFails ? 1u : 0u);
  }
}

// A modeless dialog whose handler fails is destroyed; the one beside it stays.
TEST(GuardedDialog, AFailingModelessDialogIsDestroyed) {
  ReportCount reports;
  Probe failing("a", WM_COMMAND, -1), other("b", WM_COMMAND + 0x1000, -1);
  const HINSTANCE self = GetModuleHandleA(nullptr);
  HWND first = guarded::CreateModeless(self, kProbeName, nullptr, failing);
  HWND second = guarded::CreateModeless(self, kProbeName, nullptr, other);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(guarded::DialogOf(first), &failing);
  EXPECT_EQ(guarded::DialogOf(second), &other);
  SendMessageA(first, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(failing.destroyed);
  ASSERT_TRUE(IsWindow(second));
  EXPECT_EQ(ModalDriver::Text(second, kText), "b");
  DestroyWindow(second);
  EXPECT_EQ(reports.texts().size(), 1u);
}

namespace {

constexpr UINT kAsk = WM_APP + 1;
constexpr const char* kProbeClass = "GuardedProbeWindow";

/* A probe window: answers kAsk with its own number, throws on `failAt` (and counts paints). */
struct ProbeWindow : guarded::GuardedWindow {
  ProbeWindow(LRESULT n, UINT fail) : GuardedWindow("probe window"), number(n), failAt(fail) {}
  LRESULT number;
  UINT failAt;
  int paints = 0;

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    if (message == failAt) throw std::bad_alloc();
    if (message == kAsk) return number;
    return DefWindowProcA(window, message, wParam, lParam);
  }
};

HWND CreateProbe(ProbeWindow& object) {
  static const bool registered = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = guarded::WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kProbeClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, kProbeClass, "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                         100, nullptr, nullptr, GetModuleHandleA(nullptr), &object);
}

bool NeedsPaint(HWND window) { return GetUpdateRect(window, nullptr, FALSE) != FALSE; }

}  // namespace

// Each window answers with its own object; a failing paint is validated (it does not come back
// at once) and reported once however often it fails; the window stays.
TEST(GuardedWindow, EachWindowHasItsOwnObjectAndAFailingPaintIsValidated) {
  ReportCount reports;
  ProbeWindow one(11, WM_PAINT), two(22, WM_NULL - 1);
  HWND first = CreateProbe(one), second = CreateProbe(two);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(SendMessageA(first, kAsk, 0, 0), 11);
  EXPECT_EQ(SendMessageA(second, kAsk, 0, 0), 22);
  for (int round = 0; round < 2; ++round) {
    InvalidateRect(first, nullptr, TRUE);
    UpdateWindow(first);
    EXPECT_FALSE(NeedsPaint(first));
  }
  EXPECT_EQ(one.paints, 2);
  EXPECT_TRUE(one.Failed());
  EXPECT_FALSE(two.Failed());
  EXPECT_TRUE(IsWindow(first));
  EXPECT_EQ(SendMessageA(first, kAsk, 0, 0), 11);
  ASSERT_EQ(reports.texts().size(), 1u);
  EXPECT_NE(reports.texts()[0].find("\"probe window\""), std::string::npos);
  DestroyWindow(first);
  DestroyWindow(second);
  EXPECT_EQ(guarded::WindowOf(first), nullptr);
}

// A failure while the window is created makes the creation fail; one on any other message gets
// the default procedure's answer.
TEST(GuardedWindow, AFailureWhileCreatedFailsTheCreation) {
  for (const UINT failAt : {UINT{WM_NCCREATE}, UINT{WM_CREATE}}) {
    SCOPED_TRACE(failAt);
    ReportCount reports;
    ProbeWindow probe(1, failAt);
    EXPECT_EQ(CreateProbe(probe), nullptr);
    EXPECT_EQ(reports.texts().size(), 1u);
  }
  ReportCount reports;
  ProbeWindow probe(1, kAsk);
  HWND window = CreateProbe(probe);
  ASSERT_TRUE(window);
  EXPECT_EQ(SendMessageA(window, kAsk, 0, 0), 0) << "the default procedure's answer";
  EXPECT_TRUE(IsWindow(window));
  DestroyWindow(window);
}

namespace {

constexpr const char* kOwnedClass = "GuardedOwnedProbe";

/* A window object the shared procedure makes for each window of its class; counts the live. */
struct Owned : guarded::GuardedWindow {
  static int live;
  Owned() : GuardedWindow("owned probe") { ++live; }
  ~Owned() override { --live; }
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kAsk) return reinterpret_cast<LRESULT>(this);
    if (message == kAsk + 1) throw std::runtime_error("owned failed");
    return DefWindowProcA(window, message, wParam, lParam);
  }
};
int Owned::live = 0;

}  // namespace

// A class whose windows others create: each window gets an object of its own, which goes with
// the window; a failure on one leaves it and the other alone.
TEST(GuardedWindow, AClassOfOwnedObjectsGivesEachWindowItsOwn) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = guarded::OwnedWindowProc<Owned>;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kOwnedClass;
  ASSERT_TRUE(RegisterClassA(&wc));
  ReportCount reports;
  HWND a = CreateWindowExA(0, kOwnedClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  HWND b = CreateWindowExA(0, kOwnedClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Owned::live, 2);
  const LRESULT first = SendMessageA(a, kAsk, 0, 0), second = SendMessageA(b, kAsk, 0, 0);
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(reinterpret_cast<LRESULT>(guarded::WindowOf(a)), first);
  EXPECT_EQ(SendMessageA(a, kAsk + 1, 0, 0), 0);
  EXPECT_TRUE(guarded::WindowOf(a)->Failed());
  EXPECT_FALSE(guarded::WindowOf(b)->Failed());
  DestroyWindow(a);
  EXPECT_EQ(Owned::live, 1);
  DestroyWindow(b);
  EXPECT_EQ(Owned::live, 0);
  EXPECT_EQ(reports.texts().size(), 1u);
}

// The guard of a procedure that keeps its own state: the handler's answer, or the fallback's
// after a failure, reported once per flag.
TEST(GuardedMessage, AFailureGetsTheFallbacksAnswerReportedOnce) {
  ReportCount reports;
  bool failed = false;
  EXPECT_EQ(guarded::Message(
                "p", WM_USER, &failed, [] { return LRESULT{5}; }, [] { return LRESULT{9}; }),
            5);
  for (int round = 0; round < 2; ++round)
    EXPECT_EQ(guarded::Message(
                  "p", WM_USER, &failed, []() -> LRESULT { throw std::bad_alloc(); },
                  [] { return LRESULT{9}; }),
              9);
  EXPECT_TRUE(failed);
  ASSERT_EQ(reports.texts().size(), 1u);
  EXPECT_NE(reports.texts()[0].find("\"p\""), std::string::npos) << reports.texts()[0];
}

namespace {

/* Refuses to take a text by throwing; counts the characters it saw. */
struct ThrowingEdit : guarded::GuardedSubclass {
  ThrowingEdit() : GuardedSubclass("probe edit") {}
  int seen = 0;
  LRESULT OnMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETTEXT) throw std::logic_error("no text");
    if (message == WM_CHAR) ++seen;
    return CallOriginal(control, message, wParam, lParam);
  }
};

}  // namespace

// The subclassed control gets what its handler failed on through its own procedure.
TEST(GuardedSubclass, AFailingHandlerHandsTheMessageToTheControl) {
  ReportCount reports;
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(edit);
  const LONG_PTR editProc = GetWindowLongPtrA(edit, GWLP_WNDPROC);
  ThrowingEdit subclass;
  ASSERT_TRUE(subclass.Attach(edit));
  SendMessageA(edit, WM_CHAR, 'x', 0);
  EXPECT_EQ(subclass.seen, 1);
  EXPECT_TRUE(SetWindowTextA(edit, "typed"));
  char text[16] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "typed");
  EXPECT_TRUE(subclass.Failed());
  EXPECT_EQ(reports.texts().size(), 1u);
  EXPECT_NE(GetWindowLongPtrA(edit, GWLP_WNDPROC), editProc);
  DestroyWindow(edit);
}

// The export guard: the body's value, or the caller's failure value with why it failed.
TEST(GuardedCall, AnExceptionGivesTheCallersFailureValue) {
  struct Case {
    int thrown;  // 0 none, 1 bad_alloc, 2 another std::exception, 3 not a std::exception
    short expected;
    int noMemorySeen;  // -1: the failure callback not called
  } cases[] = {{0, 7, -1}, {1, -2, 1}, {2, -2, 0}, {3, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thrown);
    int noMemory = -1;
    const short r = guarded::Call<short>(
        -2,
        [&]() -> short {
          if (c.thrown == 1) throw std::bad_alloc();
          if (c.thrown == 2) throw std::runtime_error("x");
          if (c.thrown == 3) throw 5;
          return 7;
        },
        [&](bool m) { noMemory = m; });
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(noMemory, c.noMemorySeen);
  }
  // A failure while recording the failure still gives the failure value.
  EXPECT_EQ(guarded::Call<long>(
                9L, []() -> long { throw 1; }, [](bool) { throw std::bad_alloc(); }),
            9L);
}
