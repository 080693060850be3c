# Sourced: starts and stops the wine server and desktop that tests and runs share.
# ctest waits for stderr to close, so the server and desktop get their stdio detached.
wine_down() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
wine_up() {
  wine_down                      # 'wineserver -p' does nothing against a running server
  wineserver -p </dev/null >/dev/null 2>&1
  (wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &)
  wine cmd /c exit </dev/null >/dev/null 2>&1
  # A window call of a detached program: the desktop is made now, not by the first test that
  # opens a window (the desktop process would keep that test's output open and ctest waiting).
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}
# For a test run: a program with a window of its own keeps the desktop in use until wine_down.
# Without one the desktop ends whenever no test has a window open, and the next test to open one
# starts it again as its own descendant, which keeps that test's output open and ctest waiting
# (seen on two cores: a test that passed in 8 s held for its whole timeout).
wine_keep_desktop() { (wine notepad.exe </dev/null >/dev/null 2>&1 &); }
