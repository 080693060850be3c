// The window object base on real windows: its class registered once, creation with the object
// as parameter, messages reaching the object's operations, the close code, and the object's life
// with its window (deleted with it; kept with keep; destroyed once when deleted first).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "pixels.h"
#include "plr_window.h"

namespace {

/* What happened to the probes, kept after they are gone. */
struct Events {
  int created = 0, painted = 0, destroyed = 0;
  HWND windowAtCreate = nullptr;
  int lastCloseCode = -1;
  std::vector<std::string> commands;
} g_events;

class Probe : public PlrWindow {
 public:
  Probe(HWND parent, const char* caption) : PlrWindow(parent, caption, GetModuleHandleA(nullptr)) {
    SetPlacement(5, 5, 120, 80);
  }
  ~Probe() override {
    ++g_events.destroyed;
    g_events.lastCloseCode = CloseCode();
  }
  void OnCreate() override {
    ++g_events.created;
    g_events.windowAtCreate = Window();
  }
  void Paint(HDC dc, BOOL, const RECT*) override {
    if (dc) ++g_events.painted;
  }
  LRESULT OnCommand(int id, HWND control, int code) override {
    g_events.commands.push_back(std::to_string(id) + "/" + std::to_string(code) + "/" +
                                (control ? "control" : "none"));
    return 5;
  }
  const char* ClassName() override { return "PlrWindowProbe"; }
};

LRESULT CALLBACK ParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(w, msg, wp, lp);
}

class PlrWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = Events{};
    parent_ = MakeTopWindow("PlrWindowTestParent", ParentProc, 300, 200);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    Pump();
  }
  HWND parent_ = nullptr;
};

TEST_F(PlrWindowTest, OpensItsWindowWithTheObjectAsParameter) {
  Probe* p = new Probe(parent_, "Probe window");
  ASSERT_TRUE(p->Open());
  HWND w = p->Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(g_events.created, 1);
  EXPECT_EQ(g_events.windowAtCreate, w) << "OnCreate knows the window";
  EXPECT_EQ(reinterpret_cast<Probe*>(GetWindowLongPtrA(w, 0)), p);
  EXPECT_EQ(GetParent(w), parent_);
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
  char text[100] = {}, cls[64] = {};
  GetWindowTextA(w, text, sizeof text);
  GetClassNameA(w, cls, sizeof cls);
  EXPECT_STREQ(text, "Probe window");
  EXPECT_STREQ(cls, "PlrWindowProbe");
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "PlrWindowProbe", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(wc.cbWndExtra, 4);
  EXPECT_EQ(wc.lpfnWndProc, PlrWindowProc);
  EXPECT_TRUE(p->Open()) << "an open object keeps its one window";
  EXPECT_EQ(p->Window(), w);
  EXPECT_EQ(g_events.created, 1);

  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(g_events.painted, 1);
  EXPECT_EQ(SendMessageA(w, WM_COMMAND, MAKEWPARAM(77, 3), reinterpret_cast<LPARAM>(parent_)), 5);
  EXPECT_EQ(g_events.commands, (std::vector<std::string>{"77/3/control"}));
  DestroyWindow(w);
  EXPECT_EQ(g_events.destroyed, 1) << "deleted with its window";
}

TEST_F(PlrWindowTest, CloseStoresItsCodeAndDeletesTheObject) {
  const struct {
    int code, stored;
  } cases[] = {{0, 2}, {1, 1}, {7, 7}};
  for (const auto& c : cases) {
    g_events = Events{};
    Probe* p = new Probe(parent_, "closing");
    ASSERT_TRUE(p->Open());
    HWND w = p->Window();
    EXPECT_EQ(p->Close(c.code), 1);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(g_events.destroyed, 1);
    EXPECT_EQ(g_events.lastCloseCode, c.stored) << "code " << c.code;
  }
  g_events = Events{};
  Probe* p = new Probe(parent_, "closed by the user");
  ASSERT_TRUE(p->Open());
  HWND w = p->Window();
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(g_events.lastCloseCode, 2);
}

TEST_F(PlrWindowTest, KeepLeavesTheWindowToDestroyAndTheObjectToItsWindow) {
  Probe p(parent_, "kept");
  p.SetKeep(true);
  ASSERT_TRUE(p.Open());
  HWND w = p.Window();
  EXPECT_EQ(p.Close(0), 1) << "Destroy answers the keep value";
  EXPECT_EQ(p.CloseCode(), 2);
  EXPECT_TRUE(IsWindow(w)) << "Destroy does nothing with keep";
  DestroyWindow(w);  // destroyed by other means: the object lives on
  EXPECT_EQ(g_events.destroyed, 0);
  EXPECT_EQ(p.Window(), nullptr);
  ASSERT_TRUE(p.Open()) << "and may be opened again";
  EXPECT_NE(p.Window(), nullptr);
  EXPECT_EQ(g_events.created, 2);
  DestroyWindow(p.Window());
}

TEST_F(PlrWindowTest, DeletingTheObjectFirstDestroysItsWindowOnce) {
  Probe* p = new Probe(parent_, "deleted first");
  ASSERT_TRUE(p->Open());
  HWND w = p->Window();
  delete p;
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(g_events.destroyed, 1) << "the dying flag keeps WM_NCDESTROY from a second delete";
}

TEST_F(PlrWindowTest, AKeptWindowOutlivingItsObjectReachesNothingOfIt) {
  alignas(Probe) unsigned char storage[sizeof(Probe)];
  Probe* p = new (storage) Probe(parent_, "outlives");
  p->SetKeep(true);
  ASSERT_TRUE(p->Open());
  HWND w = p->Window();
  p->~Probe();
  std::memset(storage, 0, sizeof storage);  // any use of the object now crashes
  EXPECT_TRUE(IsWindow(w));
  SendMessageA(w, WM_COMMAND, MAKEWPARAM(1, 0), 0);
  SendMessageA(w, WM_CLOSE, 0, 0);  // the default procedure destroys it
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(PlrWindowTest, ASecondObjectOfTheClassRegistersNothing) {
  Probe* first = new Probe(parent_, "first");
  ASSERT_TRUE(first->Open());
  Probe* second = new Probe(parent_, "second");
  EXPECT_EQ(second->RegisterWindowClass(), 1) << "already registered: 1, not an atom";
  ASSERT_TRUE(second->Open());
  EXPECT_NE(first->Window(), second->Window());
  EXPECT_TRUE(IsWindow(first->Window()));
  DestroyWindow(first->Window());
  DestroyWindow(second->Window());
  EXPECT_EQ(g_events.destroyed, 2);
}

TEST_F(PlrWindowTest, CaptionsAreCutTo79Characters) {
  const std::string long100(100, 'c');
  Probe* p = new Probe(parent_, long100.c_str());
  EXPECT_EQ(std::string(p->Caption()), std::string(kWindowCaptionSize - 1, 'c'));
  delete p;
  Probe* none = new Probe(parent_, nullptr);
  EXPECT_STREQ(none->Caption(), "");
  delete none;
}

TEST_F(PlrWindowTest, AWindowThatCannotBeMadeFailsTheOpen) {
  PlrWindow orphan(nullptr, "orphan", GetModuleHandleA(nullptr));
  orphan.SetStyle(WS_CHILD, 0);  // a child window needs a parent
  EXPECT_FALSE(orphan.Open());
  EXPECT_EQ(orphan.Window(), nullptr);
}

}  // namespace
