/*
** pad_window.cpp - the signature box's window procedure: strokes from mouse (and pen) messages,
** the keys, painting through pad_paint.h (see pad_window.h).
*/
#include "pad_window.h"

#include "pad_paint.h"
#include "shared/guarded_window.h"
#include "signature_ids.h"

namespace fenwirt {

namespace {

/* Tells the pen service not to turn a held pen into a right click or a stroke into a flick. */
const char kPenServiceProperty[] = "MicrosoftTabletPenServiceProperty";
constexpr ULONG_PTR kPenServiceFlags = 0x00000001 /* no press and hold */ |
                                       0x00000008 /* no tap feedback */ |
                                       0x00000010 /* no barrel feedback */ |
                                       0x00010000 /* no flicks */;

struct Pad;
LRESULT Handle(HWND wnd, Pad* pad, UINT msg, WPARAM wp, LPARAM lp);

/* A signature box: its ink and state, made with the window (from the dialog template) and
** deleted with it. */
struct Pad : guarded::GuardedWindow {
  Pad() : GuardedWindow("signature box") {}
  LRESULT OnMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) override {
    return Handle(wnd, this, msg, wp, lp);
  }
  Ink ink;
  bool readOnly = false;
  bool drawing = false; /* a stroke is being made */
  bool toldFull = false;
};

int DpiOf(HWND wnd) {
  HDC dc = GetDC(wnd);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(wnd, dc);
  return dpi > 0 ? dpi : 96;
}

void Notify(HWND wnd, WORD code) {
  SendMessageA(GetParent(wnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(wnd), code),
               reinterpret_cast<LPARAM>(wnd));
}

InkPoint PointOf(LPARAM lp) { return {short(LOWORD(lp)), short(HIWORD(lp))}; }

/* Draws what the last stroke gained since it had `before` points. */
void DrawTail(HWND wnd, const Pad& pad, size_t before) {
  HDC dc = GetDC(wnd);
  if (!dc) return;
  PaintStrokeTail(dc, pad.ink, before, DpiOf(wnd));
  ReleaseDC(wnd, dc);
}

void TellFull(HWND wnd, Pad* pad) {
  if (pad->toldFull) return;
  pad->toldFull = true;
  Notify(wnd, PADN_FULL);
}

void EndStroke(HWND wnd, Pad* pad) {
  if (!pad->drawing) return;
  pad->drawing = false;
  if (GetCapture() == wnd) ReleaseCapture();
}

void OnButtonDown(HWND wnd, Pad* pad, LPARAM lp) {
  if (pad->readOnly) return;
  SetFocus(wnd);
  if (!pad->ink.Begin(PointOf(lp))) return TellFull(wnd, pad);
  pad->drawing = true;
  pad->toldFull = false;
  SetCapture(wnd);
  DrawTail(wnd, *pad, 0);
  Notify(wnd, PADN_CHANGED);
}

void OnMove(HWND wnd, Pad* pad, WPARAM wp, LPARAM lp) {
  if (!pad->drawing) return;
  const size_t before = pad->ink.strokes.back().size();
  if (pad->ink.Extend(PointOf(lp)))
    DrawTail(wnd, *pad, before);
  else if (pad->ink.PointCount() >= kMaxInkPoints)
    TellFull(wnd, pad);
  if (!(wp & MK_LBUTTON)) EndStroke(wnd, pad);  // the button went up elsewhere
}

void Repaint(HWND wnd, Pad* pad, bool changed) {
  InvalidateRect(wnd, nullptr, FALSE);
  if (changed) Notify(wnd, PADN_CHANGED);
  pad->toldFull = false;
}

void OnKey(HWND wnd, Pad* pad, WPARAM key) {
  if (pad->readOnly || pad->drawing) return;
  if (key == VK_BACK) Repaint(wnd, pad, pad->ink.RemoveLast());
  if (key == VK_DELETE && !pad->ink.Empty()) {
    pad->ink.Clear();
    Repaint(wnd, pad, true);
  }
}

void OnSize(HWND wnd, Pad* pad) {
  RECT r;
  GetClientRect(wnd, &r);
  // A box being drawn in keeps its signature in its own pixels; a stored one is fitted in.
  if (!pad->readOnly) {
    pad->ink.width = r.right;
    pad->ink.height = r.bottom;
  }
}

void Paint(HWND wnd, const Pad& pad, HDC target) {
  RECT r;
  GetClientRect(wnd, &r);
  // Drawn off screen first, so the box does not flicker while it is painted.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, r.right, r.bottom);
  if (!dc || !bitmap) {
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
    PaintPad(target, r, pad.ink, GetFocus() == wnd && !pad.readOnly, DpiOf(wnd));
    return;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  PaintPad(dc, r, pad.ink, GetFocus() == wnd && !pad.readOnly, DpiOf(wnd));
  BitBlt(target, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

LRESULT Handle(HWND wnd, Pad* pad, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetPropA(wnd, kPenServiceProperty, reinterpret_cast<HANDLE>(kPenServiceFlags));
      OnSize(wnd, pad);
      return 0;
    case WM_DESTROY: RemovePropA(wnd, kPenServiceProperty); return 0;
    case WM_SIZE: OnSize(wnd, pad); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(wnd, pad, lp); return 0;
    case WM_MOUSEMOVE: OnMove(wnd, pad, wp, lp); return 0;
    case WM_LBUTTONUP:
      OnMove(wnd, pad, wp | MK_LBUTTON, lp);
      EndStroke(wnd, pad);
      return 0;
    case WM_CAPTURECHANGED: pad->drawing = false; return 0;
    case WM_KEYDOWN: OnKey(wnd, pad, wp); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(wnd, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (dc) Paint(wnd, *pad, dc);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: Paint(wnd, *pad, reinterpret_cast<HDC>(wp)); return 0;
    case PADM_SETINK:
      EndStroke(wnd, pad);
      pad->ink = *reinterpret_cast<const Ink*>(lp);
      pad->readOnly = true;
      Repaint(wnd, pad, true);
      return 1;
    case PADM_GETINK: *reinterpret_cast<Ink*>(lp) = pad->ink; return 1;
    case PADM_CLEAR:
      EndStroke(wnd, pad);
      pad->ink.Clear();
      Repaint(wnd, pad, true);
      return 1;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

}  // namespace

bool RegisterPadClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = guarded::OwnedWindowProc<Pad>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
  wc.lpszClassName = FENWIRT_PAD_CLASS;
  // A class left by an earlier load of this module would call into code no longer there.
  UnregisterClassA(FENWIRT_PAD_CLASS, instance);
  return RegisterClassA(&wc) != 0;
}

void UnregisterPadClass(HINSTANCE instance) { UnregisterClassA(FENWIRT_PAD_CLASS, instance); }

}  // namespace fenwirt
