#!/usr/bin/env bash
# The requests to wine's server per record open: runs open_requests.exe (from BIN, default
# build/bin) under WINEDEBUG=+server and counts the request lines between its two named events.
#   bash bench/count_requests.sh [BIN] [DIR]    (DIR: the practice, default as open_requests)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$ROOT/scripts/env.sh"
. "$ROOT/scripts/wine.sh"
BIN=${1:-$TORVANE_BUILD/bin}
OPENS=50
# The server writes the trace: one already running (its output elsewhere) must end first, so
# the run starts its own. Run nothing else in this wine prefix meanwhile.
timeout 60 wineserver -w || { echo "count_requests: the prefix's wine server keeps running" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
WINEDEBUG=+server wine "$BIN/open_requests.exe" ${2:+"$2"} --opens $OPENS 2>"$log" >/dev/null
# A request line: "TTTT: name( ... )" (TTTT the thread), its reply "TTTT: name() = ...". Only
# the requests of the program's own threads count (the server traces every process of the
# prefix): the thread that makes the events, and the threads it and they started.
awk -v opens=$OPENS '
  FNR == NR { if (/name=L"open-requests-begin"/) main = substr($1, 1, length($1) - 1); next }
  FNR == 1 { mine[main] = 1 }
  { t = substr($1, 1, length($1) - 1) }
  t in mine && /new_thread\(\) = 0/ && match($0, /tid=[0-9a-f]+/) { mine[substr($0, RSTART + 4, RLENGTH - 4)] = 1 }
  /open-requests-begin/ { on = 1; next }
  /open-requests-end/ { on = 0 }
  on && (t in mine) && /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / { n++; names[$2]++ }
  END {
    if (main == "") { print "count_requests: the run made no events (did it fail?)"; exit 1 }
    printf "%.1f requests per record open (%d over %d opens); the most frequent:\n", n / opens, n, opens
    for (k in names) printf "  %7.2f %s\n", names[k] / opens, k | "sort -rn | head -12"
  }' "$log" "$log"
