/* modal_driver.cpp - see modal_driver.h. */
#include "modal_driver.h"

static thread_local ModalDriver* g_driver = nullptr;

ModalDriver::ModalDriver() {
  g_driver = this;
  hook_ = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
}

ModalDriver::~ModalDriver() {
  if (hook_) UnhookWindowsHookEx(hook_);
  for (auto& t : timers_) KillTimer(nullptr, t.first);
  g_driver = nullptr;
}

LRESULT CALLBACK ModalDriver::CbtProc(int code, WPARAM wp, LPARAM lp) {
  ModalDriver* self = g_driver;
  if (self && code == HCBT_CREATEWND) {
    HWND hwnd = reinterpret_cast<HWND>(wp);
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0) {
      UINT_PTR id = SetTimer(nullptr, 0, 0, TimerProc);
      self->timers_.emplace_back(id, hwnd);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

void CALLBACK ModalDriver::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ModalDriver* self = g_driver;
  if (!self) return;
  HWND dlg = nullptr;
  for (auto it = self->timers_.begin(); it != self->timers_.end(); ++it)
    if (it->first == id) {
      dlg = it->second;
      self->timers_.erase(it);
      break;
    }
  if (!dlg || !IsWindow(dlg)) return;
  if (self->handlers_.empty()) {  // never hang a test on a surprise dialog
    self->unexpected_++;
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  Handler h = std::move(self->handlers_.front());
  self->handlers_.pop_front();
  h(dlg);
}

std::string ModalDriver::Title(HWND dlg) {
  char buf[512] = {};
  GetWindowTextA(dlg, buf, sizeof buf);
  return buf;
}

std::string ModalDriver::Text(HWND dlg, int id) {
  char buf[4096] = {};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

// i686 GCC cannot convert a lambda to a CALLBACK (stdcall) pointer.
static BOOL CALLBACK CollectText(HWND c, LPARAM lp) {
  char buf[4096] = {};
  GetWindowTextA(c, buf, sizeof buf);
  reinterpret_cast<std::vector<std::string>*>(lp)->push_back(buf);
  return TRUE;
}

std::vector<std::string> ModalDriver::AllTexts(HWND dlg) {
  std::vector<std::string> out;
  EnumChildWindows(dlg, CollectText, reinterpret_cast<LPARAM>(&out));
  return out;
}

std::string ModalDriver::Joined(HWND dlg) {
  std::string all;
  for (const std::string& s : AllTexts(dlg)) all += s + "\n";
  return all;
}

void ModalDriver::SetText(HWND dlg, int id, const std::string& s) {
  SetDlgItemTextA(dlg, id, s.c_str());
}

bool ModalDriver::Press(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  if (!b || !IsWindowEnabled(b)) return false;
  SendMessageA(b, BM_CLICK, 0, 0);
  return true;
}
