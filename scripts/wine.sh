# Sourced: starts and stops the wine server and desktop that tests and runs share.
# ctest waits for stderr to close, so the server and desktop get their stdio detached.
wine_down() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
# Whether a process of this prefix runs whose command line contains $1 (one word of it).
wine_has() {
  local p
  for p in /proc/[0-9]*; do
    grep -qzx "WINEPREFIX=$WINEPREFIX" "$p/environ" 2>/dev/null || continue
    grep -qzi -- "$1" "$p/cmdline" 2>/dev/null && return 0
  done
  return 1
}
wine_up() {
  wine_down                      # 'wineserver -p' does nothing against a running server
  wineserver -p </dev/null >/dev/null 2>&1
  (wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &)
  wine cmd /c exit </dev/null >/dev/null 2>&1
  # The prefix's services and desktop must be up before a test starts: one started on a test's
  # behalf would inherit its output and keep ctest waiting for it to close.
  local i
  for i in $(seq 100); do
    wine_has 'services.exe' && wine_has 'plugplay.exe' && wine_has 'rpcss.exe' && break
    sleep 0.2
  done
  wine cmd /c exit </dev/null >/dev/null 2>&1
}
