/*
** modal_driver.h - drives modal dialogs and message boxes from inside their own modal loop, on
** the test's thread.
**
** A thread-local WH_CBT hook sees every new dialog window (class "#32770": DialogBox..., message
** boxes); a zero-delay thread timer then fires inside the dialog's modal loop, after
** WM_INITDIALOG, and the next queued handler inspects the controls and presses a button. A
** dialog that nothing was queued for is cancelled and counted, so a test fails instead of
** hanging.
*/
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ModalDriver {
 public:
  using Handler = std::function<void(HWND dlg)>;
  ModalDriver();
  ~ModalDriver();
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  /* Queues what to do in the next dialog or message box that opens. */
  void Expect(Handler h) { handlers_.push_back(std::move(h)); }
  size_t Pending() const { return handlers_.size(); }
  /* Dialogs that opened with nothing queued (each was cancelled). */
  int Unexpected() const { return unexpected_; }

  static std::string Title(HWND dlg);
  static std::string Text(HWND dlg, int id);
  /* The texts of all child windows, in creation order. */
  static std::vector<std::string> AllTexts(HWND dlg);
  /* All child texts joined by newlines: what a message box says. */
  static std::string Joined(HWND dlg);
  static void SetText(HWND dlg, int id, const std::string& s);
  /* Clicks a button; false when it is missing or disabled. */
  static bool Press(HWND dlg, int id);

 private:
  static LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp);
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  HHOOK hook_ = nullptr;
  std::deque<Handler> handlers_;
  std::deque<std::pair<UINT_PTR, HWND>> timers_;
  int unexpected_ = 0;
};
