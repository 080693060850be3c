/*
** test_exam_select.cpp - the exam selection dialog driven as a user would, against the real
** libraries: the lines listed (newest first, provisional exams hidden, "(no index)", the index
** values' format), what each way of ending the dialog returns, the dialog's template, and the
** list when a lookup or the walk fails.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "exam_select.h"
#include "exam_select_ids.h"
#include "exam_test.h"
#include "plr.h"

namespace {

/* What the dialog showed: its lines and their item data. */
struct Listed {
  std::vector<std::string> lines;
  std::vector<long> dates;
};

Listed ReadList(HWND dlg) {
  Listed out;
  HWND list = GetDlgItem(dlg, IDC_EXAMSELECT_LIST);
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.lines.push_back(text);
    out.dates.push_back(static_cast<long>(SendMessageA(list, LB_GETITEMDATA, i, 0)));
  }
  return out;
}

/* The display text of a date as the utility library writes it. */
std::string DateText(int y, int m, int d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
  return text;
}

long Day(int y, int m, int d) {
  return PLR_DateIn(static_cast<short>(y), static_cast<short>(m), static_cast<short>(d));
}

/* The dialog's handler runs once the dialog is shown: a message box opened while the list is
** filled runs its own loop, in which the dialog's turn would otherwise come too early. */
std::function<void(HWND)> g_whenShown;
void CALLBACK RetryWhenShown(HWND dlg, UINT, UINT_PTR id, DWORD) {
  if (!IsWindowVisible(dlg)) return;
  KillTimer(dlg, id);
  std::function<void(HWND)> act = std::move(g_whenShown);
  act(dlg);
}
ModalDriver::Handler WhenShown(std::function<void(HWND)> act) {
  return [act](HWND dlg) {
    if (IsWindowVisible(dlg)) return act(dlg);
    g_whenShown = act;
    SetTimer(dlg, 1, 10, RetryWhenShown);
  };
}

class ExamSelect : public ExamTest {
 protected:
  void SetUp() override {
    ExamTest::SetUp();
    owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 100, 100, 400, 300, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner);
    ExamTest::TearDown();
  }
  /* Runs the dialog for `patient`; `act` reads and works it, then ends it; `then` answers the
  ** boxes the dialog opens. */
  long Run(long patient, std::function<void(HWND)> act, std::vector<ModalDriver::Handler> then = {}) {
    driver.Expect(WhenShown(std::move(act)));
    for (auto& h : then) driver.Expect(std::move(h));
    return SelectExam(owner, patient);
  }
  HWND owner = nullptr;
};

TEST_F(ExamSelect, APatientWithoutExams) {
  StoreExam(ExamImage(11, Day(2024, 1, 10)));  // another patient's
  for (int button : {IDOK, IDCANCEL}) {
    Listed seen;
    HWND ownedBy = nullptr;
    EXPECT_EQ(Run(10, [&](HWND dlg) {
                seen = ReadList(dlg);
                ownedBy = GetWindow(dlg, GW_OWNER);
                ModalDriver::Press(dlg, button);
              }),
              0);
    EXPECT_TRUE(seen.lines.empty());
    EXPECT_EQ(ownedBy, owner);
  }
}

TEST_F(ExamSelect, LinesAreTheSavedExamsNewestFirst) {
  const long p = 20;
  const struct {
    int y, m, d;
    bool provisional, indexed;
    double first, second;  // at offsets 26 and 18
  } exams[] = {
      {2023, 12, 31, false, true, 2.96, 0.04},
      {2024, 1, 10, false, true, 12.345, 9.96},
      {2024, 2, 20, false, true, 0.6, 7.349},
      {2024, 3, 5, false, false, 0, 0},
      {2024, 4, 1, true, true, 1, 1},  // reserved, not yet saved
  };
  for (const auto& e : exams) {
    ExamDates dates;
    dates.flags = e.provisional ? 0x10 : 0;
    StoreExam(ExamImage(p, Day(e.y, e.m, e.d), dates));
    if (e.indexed) StoreIndex(IndexImage(p, Day(e.y, e.m, e.d), e.first, e.second));
  }
  StoreExam(ExamImage(p + 1, Day(2024, 5, 1)));
  StoreIndex(IndexImage(p + 1, Day(2024, 5, 1), 1, 1));
  CallLog log;
  Listed seen;
  Run(p, [&](HWND dlg) {
    seen = ReadList(dlg);
    ModalDriver::Press(dlg, IDCANCEL);
  });
  // one decimal, rounded; no leading zero below 10 (the width of 2 counts the whole text)
  EXPECT_EQ(seen.lines, (std::vector<std::string>{
                            DateText(2024, 3, 5) + " \t(no index)",
                            DateText(2024, 2, 20) + " \t0.6 / 7.3",
                            DateText(2024, 1, 10) + " \t12.3 / 10.0",
                            DateText(2023, 12, 31) + " \t3.0 / 0.0",
                        }));
  EXPECT_EQ(seen.dates, (std::vector<long>{Day(2024, 3, 5), Day(2024, 2, 20), Day(2024, 1, 10),
                                           Day(2023, 12, 31)}));
  // placed by the utility library, centred on the owner
  EXPECT_EQ(log.placements(), (std::vector<std::pair<HWND, int>>{{owner, 10}}));
  EXPECT_TRUE(log.lockCommands().empty());
}

TEST_F(ExamSelect, WhatEachWayOfEndingReturns) {
  const long p = 30;
  for (long day : {Day(2024, 1, 10), Day(2024, 2, 20), kOffset}) {
    StoreExam(ExamImage(p, day));
    StoreIndex(IndexImage(p, day, 1, 2));
  }
  // lines: 20 February, 10 January, the exam on suite day 72988 (30 December 1899)
  const struct {
    const char* what;
    int select;  // -1: nothing selected
    int end;     // IDOK, IDCANCEL, or 0 for a double-click on the line
    long result;
  } cases[] = {
      {"OK on the second line", 1, IDOK, Day(2024, 1, 10) - kOffset},
      {"double-click on the first line", 0, 0, Day(2024, 2, 20) - kOffset},
      {"OK with nothing selected", -1, IDOK, 0},
      {"Cancel with a line selected", 0, IDCANCEL, 0},
      {"OK on the exam of suite day 72988", 2, IDOK, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const long result = Run(p, [&](HWND dlg) {
      HWND list = GetDlgItem(dlg, IDC_EXAMSELECT_LIST);
      ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
      if (c.select >= 0) SendMessageA(list, LB_SETCURSEL, c.select, 0);
      if (c.end)
        ModalDriver::Press(dlg, c.end);
      else
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_EXAMSELECT_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
    });
    EXPECT_EQ(result, c.result);
  }
}

/* The dialog template as the resource holds it (a DLGTEMPLATE with its items). */
struct TemplateItem {
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  std::string cls, text;
};
struct DialogTemplate {
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string title, font;
  WORD points = 0;
  std::vector<TemplateItem> items;
};

std::string ReadWide(const WORD*& p) {
  std::string s;
  while (*p) s += static_cast<char>(*p++);
  ++p;
  return s;
}
/* A name or ordinal of a template: the ordinals of the predefined classes by name. */
std::string ReadNameOrOrdinal(const WORD*& p) {
  if (*p != 0xFFFF) return ReadWide(p);
  const WORD ordinal = p[1];
  p += 2;
  return ordinal == 0x0080 ? "BUTTON" : ordinal == 0x0083 ? "LISTBOX" : "#" + std::to_string(ordinal);
}

DialogTemplate LoadTemplate(const char* name) {
  DialogTemplate t;
  HRSRC found = FindResourceA(GetModuleHandleA(nullptr), name, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
  if (!found) return t;
  const auto* head = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(nullptr, found)));
  t.style = head->style;
  t.x = head->x;
  t.y = head->y;
  t.cx = head->cx;
  t.cy = head->cy;
  const WORD* p = reinterpret_cast<const WORD*>(head + 1);
  ReadNameOrOrdinal(p);  // menu
  ReadNameOrOrdinal(p);  // class
  t.title = ReadWide(p);
  if (t.style & DS_SETFONT) {
    t.points = *p++;
    t.font = ReadWide(p);
  }
  for (int i = 0; i < head->cdit; ++i) {
    p = reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
    const auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
    p = reinterpret_cast<const WORD*>(item + 1);
    TemplateItem it{item->style, item->x, item->y, item->cx, item->cy, item->id, "", ""};
    it.cls = ReadNameOrOrdinal(p);
    it.text = ReadNameOrOrdinal(p);
    p += 1 + (*p + 1) / 2;  // creation data
    t.items.push_back(it);
  }
  return t;
}

TEST_F(ExamSelect, TheDialogIsBuiltAsItsTemplateSays) {
  const DialogTemplate t = LoadTemplate("DLG_EXAMSELECT");
  EXPECT_EQ(t.title, "Select Exam");
  EXPECT_EQ(t.points, 8);
  EXPECT_EQ(t.font, "MS Sans Serif");
  EXPECT_EQ(t.style & (DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU),
            static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ((std::vector<short>{t.x, t.y, t.cx, t.cy}), (std::vector<short>{74, 41, 126, 108}));
  const struct {
    WORD id;
    const char* cls;
    const char* text;
    std::vector<short> box;
    DWORD with, without;
  } items[] = {
      {101, "LISTBOX", "", {6, 6, 114, 79},
       WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY | LBS_USETABSTOPS, LBS_SORT},
      {1, "BUTTON", "OK", {10, 91, 50, 14}, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0},
      {2, "BUTTON", "Cancel", {65, 91, 50, 14}, WS_TABSTOP, BS_DEFPUSHBUTTON},
  };
  ASSERT_EQ(t.items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(items[i].id);
    const TemplateItem& got = t.items[i];
    EXPECT_EQ(got.id, items[i].id);
    EXPECT_EQ(got.cls, items[i].cls);
    EXPECT_EQ(got.text, items[i].text);
    EXPECT_EQ((std::vector<short>{got.x, got.y, got.cx, got.cy}), items[i].box);
    EXPECT_EQ(got.style & items[i].with, items[i].with);
    EXPECT_EQ(got.style & items[i].without, 0u);
  }
  // and as it runs: OK the default, the keyboard starting in the list
  Run(40, [&](HWND dlg) {
    EXPECT_EQ(ModalDriver::Title(dlg), "Select Exam");
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    RECT listAt{6, 6, 0, 0};
    MapDialogRect(dlg, &listAt);
    RECT placed;
    GetWindowRect(GetDlgItem(dlg, IDC_EXAMSELECT_LIST), &placed);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, listAt.left);
    EXPECT_EQ(placed.top, listAt.top);
    ModalDriver::Press(dlg, IDCANCEL);
  });
}

TEST_F(ExamSelect, FailuresWhileFillingTheList) {
  const long p = 50;
  for (long day : {Day(2024, 1, 10), Day(2024, 2, 20), Day(2024, 3, 5)}) {
    StoreExam(ExamImage(p, day));
    StoreIndex(IndexImage(p, day, 4, 2));
  }
  {
    // the second exam's index lookup fails: shown, and its line says "(no index)"
    ShownDialogs shown;
    InjectedFailure failure(PE_KDB_FindRec, 8, 1, 1);
    Listed seen;
    Run(
        p,
        [&](HWND dlg) {
          seen = ReadList(dlg);
          ModalDriver::Press(dlg, IDCANCEL);
        },
        {PressOk()});
    ASSERT_EQ(seen.lines.size(), 3u);
    EXPECT_EQ(seen.lines[0], DateText(2024, 3, 5) + " \t4.0 / 2.0");
    EXPECT_EQ(seen.lines[1], DateText(2024, 2, 20) + " \t(no index)");
    EXPECT_EQ(seen.lines[2], DateText(2024, 1, 10) + " \t4.0 / 2.0");
    ASSERT_EQ(shown.lines().size(), 1u);
    EXPECT_EQ(shown.lines()[0].rfind("dberror 120 8 ", 0), 0u) << shown.lines()[0];
  }
  {
    // the walk fails after its first step: the list ends there, silently
    InjectedFailure failure(PE_KDB_PrevRecInSet, 8, 1);
    Listed seen;
    Run(p, [&](HWND dlg) {
      seen = ReadList(dlg);
      ModalDriver::Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(seen.dates, (std::vector<long>{Day(2024, 3, 5), Day(2024, 2, 20)}));
  }
  EXPECT_EQ(DbSlotHandle(DescriptorForFile(kExamFile)->slot), 0) << "the exam file is closed";
}

}  // namespace
