/*
** guarded_window.h - the one dialog procedure, window procedure and subclass procedure of the
** suite's dialogs and windows, through which no C++ exception leaves a message handler.
**
** Each dialog or window is an object (a GuardedDialog, GuardedWindow or GuardedSubclass) that
** its opener owns and hands to the system at creation: the dialog's init parameter, the window's
** creation parameter. The shared procedure keeps it in a property of the window and calls its
** OnMessage for every message; so each window has its own state, and two dialogs of one kind
** open at once never share any.
**
** When OnMessage throws, the shared procedure reports the failure (the object's name, the
** message and what the exception says) to the debugger's output, once per object, and then:
** - a modal dialog ends with its failure result (EndDialog), a modeless one is destroyed;
** - a window answers the message as the default window procedure would (a paint is validated so
**   that it does not come straight back); a failure while it is created makes the creation fail;
** - a subclassed control gets the message through its original procedure.
** Messages that follow (the ones the ending sends) still reach OnMessage, so that it can let go
** of what it holds; a failure among them is not reported again.
*/
#pragma once
#include <windows.h>

#include <utility>

namespace guarded {

/* A dialog: its handler and what the dialog gives back when the handler fails. */
class GuardedDialog {
 public:
  virtual ~GuardedDialog() = default;
  /* The dialog procedure's answer for `message`; WM_INITDIALOG's lParam is this object. */
  virtual INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  const char* Name() const { return name_; }
  INT_PTR FailureResult() const { return failureResult_; }
  bool Failed() const { return failed_; }

 protected:
  /* `name` says which dialog in a report; `failureResult` is what EndDialog gets when a handler
  ** fails (what the opener takes for "the dialog could not do its work"). */
  GuardedDialog(const char* name, INT_PTR failureResult)
      : name_(name), failureResult_(failureResult) {}

 private:
  friend INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
  friend INT_PTR RunModal(HINSTANCE, const char*, HWND, GuardedDialog&);
  friend HWND CreateModeless(HINSTANCE, const char*, HWND, GuardedDialog&);
  const char* name_;
  INT_PTR failureResult_;
  bool modeless_ = false;
  bool failed_ = false;
};

/* The shared dialog procedure: give it with the dialog object as the init parameter. */
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* DialogBoxParamA of template `name` through the shared procedure; the dialog's result (-1 when
** it could not be shown, the object's failure result when a handler failed). */
INT_PTR RunModal(HINSTANCE instance, const char* name, HWND owner, GuardedDialog& dialog);
/* CreateDialogParamA through the shared procedure; the window, or null. */
HWND CreateModeless(HINSTANCE instance, const char* name, HWND owner, GuardedDialog& dialog);

/* A dialog whose handler is a function object: `handler(dialog, message, wParam, lParam)`,
** usually a lambda holding the dialog's state by reference. */
template <class Handler>
class DialogFunction final : public GuardedDialog {
 public:
  DialogFunction(const char* name, INT_PTR failureResult, Handler handler)
      : GuardedDialog(name, failureResult), handler_(std::move(handler)) {}
  INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
    return handler_(dialog, message, wParam, lParam);
  }

 private:
  Handler handler_;
};

/* RunModal with a function object for handler (see DialogFunction). */
template <class Handler>
INT_PTR RunModal(HINSTANCE instance, const char* name, HWND owner, const char* dialogName,
                 INT_PTR failureResult, Handler handler) {
  DialogFunction<Handler> dialog(dialogName, failureResult, std::move(handler));
  return RunModal(instance, name, owner, dialog);
}

/* A window: its handler. */
class GuardedWindow {
 public:
  virtual ~GuardedWindow() = default;
  /* The window procedure's answer for `message`, from WM_NCCREATE on (what comes before it gets
  ** the default procedure's answer). */
  virtual LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  const char* Name() const { return name_; }
  bool Failed() const { return failed_; }

 protected:
  explicit GuardedWindow(const char* name) : name_(name) {}

 private:
  friend LRESULT WindowMessage(HWND, UINT, WPARAM, LPARAM, GuardedWindow* (*)());
  const char* name_;
  bool failed_ = false;
  bool owned_ = false; /* made by OwnedWindowProc, deleted with its window */
};

/* The shared window procedure: the lpfnWndProc of a class whose windows are created with their
** object as the creation parameter (CreateWindowExA's last argument). */
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* What WindowProc and OwnedWindowProc share: `make`, when given, makes the object of a window
** that is being created. */
LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      GuardedWindow* (*make)());

/* The procedure of a class whose windows others create (a control of a dialog template, whose
** creation parameter is not ours): each window gets a new T (a GuardedWindow with a default
** constructor) when it is created, deleted after its last message. */
template <class T>
GuardedWindow* MakeWindowObject() {
  return new T();
}
template <class T>
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowMessage(window, message, wParam, lParam, MakeWindowObject<T>);
}

/* A window with a function object for handler (see DialogFunction). */
template <class Handler>
class WindowFunction final : public GuardedWindow {
 public:
  WindowFunction(const char* name, Handler handler)
      : GuardedWindow(name), handler_(std::move(handler)) {}
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return handler_(window, message, wParam, lParam);
  }

 private:
  Handler handler_;
};

/* A control whose window procedure is replaced: its handler sees every message first and hands
** on what it does not take with CallOriginal. */
class GuardedSubclass {
 public:
  virtual ~GuardedSubclass() = default;
  virtual LRESULT OnMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  /* Puts this object in front of `control`'s procedure; false when it cannot. The original is
  ** put back when the control is destroyed. */
  bool Attach(HWND control);
  /* The control's own procedure's answer. */
  LRESULT CallOriginal(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcA(original_, control, message, wParam, lParam);
  }

  const char* Name() const { return name_; }
  bool Failed() const { return failed_; }

 protected:
  explicit GuardedSubclass(const char* name) : name_(name) {}

 private:
  friend LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM);
  const char* name_;
  WNDPROC original_ = nullptr;
  bool failed_ = false;
};

/* The shared procedure of subclassed controls (GuardedSubclass::Attach installs it). */
LRESULT CALLBACK SubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

/* Reports the failure in flight (only called inside a catch) of the handler `name` of a `kind`
** ("dialog", "window", "control") at `message`, unless `*failed` says it was reported; sets it. */
void ReportFailure(bool* failed, const char* kind, const char* name, UINT message) noexcept;

/* The guard of a procedure whose state lives where the suite's own layout puts it (an object in
** the window's extra bytes or a property it fixes), so it cannot be one of the objects above:
** `handler()`'s answer, or, when it throws, the failure reported once per `failed` flag and
** `onFailure()`'s answer (what the control's own or the default procedure answers). */
template <class Handler, class OnFailure>
LRESULT Message(const char* name, UINT message, bool* failed, Handler&& handler,
                OnFailure&& onFailure) noexcept {
  try {
    return handler();
  } catch (...) {
    ReportFailure(failed, "procedure", name, message);
  }
  try {
    return onFailure();
  } catch (...) {
    return 0;
  }
}

/* Where failures are reported: by default the debugger's output. Replaces the reporter (null:
** the default) and returns the one before. */
typedef void (*FailureReporter)(const char* text);
FailureReporter SetFailureReporter(FailureReporter reporter);

/* The object the shared procedures keep for `window`, or null. */
GuardedDialog* DialogOf(HWND dialog);
GuardedWindow* WindowOf(HWND window);

}  // namespace guarded
