# Sourced by the project's scripts: where the cache, the wine prefix and the build live, and the
# wine settings every run uses. Any of these may be set beforehand to use another place.
_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export TORVANE_ROOT=${TORVANE_ROOT:-$_root}
export TORVANE_CACHE=${TORVANE_CACHE:-$TORVANE_ROOT/.cache}
export TORVANE_BUILD=${TORVANE_BUILD:-$TORVANE_ROOT/build}
export WINEARCH=win32
export WINEPREFIX=${TORVANE_WINEPREFIX:-$TORVANE_CACHE/wine32}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
unset _root
