/*
** guarded_window.cpp - the shared dialog, window and subclass procedures (see guarded_window.h).
*/
#include "shared/guarded_window.h"

#include <cstdio>
#include <exception>

namespace guarded {

namespace {

/* Window properties that hold the objects; one name per kind, so a handle never yields an
** object of another kind. */
constexpr const char* kDialogProperty = "Pellora.GuardedDialog";
constexpr const char* kWindowProperty = "Pellora.GuardedWindow";
constexpr const char* kSubclassProperty = "Pellora.GuardedSubclass";

/* What the exception in flight says; only called inside a catch. */
const char* CurrentWhat() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

void DebugOutput(const char* text) { OutputDebugStringA(text); }
FailureReporter g_reporter = DebugOutput;

/* The report of a handler's failure, by default to the debugger's output (where the suite's
** libraries report what they cannot show). Only called inside a catch. */
void Report(const char* kind, const char* name, UINT message) {
  char text[300];
  std::snprintf(text, sizeof text, "Pellora: the %s \"%s\" failed at message 0x%04X: %s\n", kind,
                name ? name : "", message, CurrentWhat());
  g_reporter(text);
}

template <class T>
T* ObjectOf(HWND window, const char* property) {
  return window ? static_cast<T*>(GetPropA(window, property)) : nullptr;
}

}  // namespace

void ReportFailure(bool* failed, const char* kind, const char* name, UINT message) noexcept {
  if (*failed) return;
  *failed = true;
  try {
    Report(kind, name, message);
  } catch (...) {
  }
}

FailureReporter SetFailureReporter(FailureReporter reporter) {
  const FailureReporter before = g_reporter;
  g_reporter = reporter ? reporter : DebugOutput;
  return before;
}

GuardedDialog* DialogOf(HWND dialog) { return ObjectOf<GuardedDialog>(dialog, kDialogProperty); }
GuardedWindow* WindowOf(HWND window) { return ObjectOf<GuardedWindow>(window, kWindowProperty); }

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  GuardedDialog* object = nullptr;
  if (message == WM_INITDIALOG) {
    object = reinterpret_cast<GuardedDialog*>(lParam);
    if (!object || !SetPropA(dialog, kDialogProperty, object)) {
      EndDialog(dialog, object ? object->failureResult_ : -1);
      return FALSE;
    }
  } else {
    object = DialogOf(dialog);
  }
  if (!object) return FALSE;  // the messages before WM_INITDIALOG, and after WM_NCDESTROY
  INT_PTR answer = FALSE;
  try {
    answer = object->OnMessage(dialog, message, wParam, lParam);
  } catch (...) {
    const bool first = !object->failed_;
    ReportFailure(&object->failed_, "dialog", object->name_, message);
    if (first) {
      if (object->modeless_)
        DestroyWindow(dialog);
      else
        EndDialog(dialog, object->failureResult_);
    }
    answer = FALSE;
  }
  if (message == WM_NCDESTROY) RemovePropA(dialog, kDialogProperty);
  return answer;
}

INT_PTR RunModal(HINSTANCE instance, const char* name, HWND owner, GuardedDialog& dialog) {
  dialog.modeless_ = false;
  dialog.failed_ = false;
  return DialogBoxParamA(instance, name, owner, DialogProc, reinterpret_cast<LPARAM>(&dialog));
}

HWND CreateModeless(HINSTANCE instance, const char* name, HWND owner, GuardedDialog& dialog) {
  dialog.modeless_ = true;
  dialog.failed_ = false;
  return CreateDialogParamA(instance, name, owner, DialogProc, reinterpret_cast<LPARAM>(&dialog));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowMessage(window, message, wParam, lParam, nullptr);
}

namespace {

/* The object of a window being created: made by `make`, or its creation parameter; null when
** there is none or it cannot be kept. */
GuardedWindow* TakeObject(HWND window, LPARAM lParam, GuardedWindow* (*make)()) {
  GuardedWindow* object = nullptr;
  if (make) {
    try {
      object = make();
    } catch (...) {
      return nullptr;
    }
  } else {
    object = static_cast<GuardedWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
  }
  if (object && !SetPropA(window, kWindowProperty, object)) {
    if (make) delete object;
    return nullptr;
  }
  return object;
}

}  // namespace

LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      GuardedWindow* (*make)()) {
  GuardedWindow* object = nullptr;
  if (message == WM_NCCREATE) {
    object = TakeObject(window, lParam, make);
    if (!object) return FALSE;
    object->failed_ = false;
    object->owned_ = make != nullptr;
  } else {
    object = WindowOf(window);
  }
  // WM_GETMINMAXINFO comes before WM_NCCREATE; nothing comes after WM_NCDESTROY.
  if (!object) return DefWindowProcA(window, message, wParam, lParam);
  const bool owned = object->owned_;
  LRESULT answer = 0;
  try {
    answer = object->OnMessage(window, message, wParam, lParam);
  } catch (...) {
    ReportFailure(&object->failed_, "window", object->name_, message);
    if (message == WM_NCCREATE)
      answer = FALSE;  // the creation fails
    else if (message == WM_CREATE)
      answer = -1;
    else if (message == WM_PAINT) {
      ValidateRect(window, nullptr);
      answer = 0;
    } else {
      answer = DefWindowProcA(window, message, wParam, lParam);
    }
  }
  if (message == WM_NCDESTROY) {
    RemovePropA(window, kWindowProperty);
    if (owned) delete object;
  }
  return answer;
}

bool GuardedSubclass::Attach(HWND control) {
  if (!control || !SetPropA(control, kSubclassProperty, this)) return false;
  failed_ = false;
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  if (original_) return true;
  RemovePropA(control, kSubclassProperty);
  return false;
}

LRESULT CALLBACK SubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = ObjectOf<GuardedSubclass>(control, kSubclassProperty);
  if (!object) return DefWindowProcA(control, message, wParam, lParam);
  const WNDPROC original = object->original_;
  LRESULT answer = 0;
  try {
    answer = object->OnMessage(control, message, wParam, lParam);
  } catch (...) {
    ReportFailure(&object->failed_, "control", object->name_, message);
    answer = CallWindowProcA(original, control, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // The control's own procedure ends it; the object may be gone before the control is.
    SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropA(control, kSubclassProperty);
  }
  return answer;
}

}  // namespace guarded
