#!/usr/bin/env bash
# Builds the Windows program and runs it under Wine (the README's run command).
# It runs on the current X display when there is one, otherwise on a private virtual display,
# where it takes a screenshot and closes the program.
#
#   tools/run.sh [--virtual] [PROGRAM.exe]
#
# The program is build/win32/demo/tarnwick.exe unless another is named. --virtual uses the virtual
# display even when a display is reachable. The Wine prefix is the e2e rig's (virtual desktop
# 1024x768, code page 936, CJK fonts), made by the same script.
set -euo pipefail

usage() { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; }

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

virtual=0
exe=""
for arg in "$@"; do
  case "$arg" in
    --virtual) virtual=1 ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "run.sh: unknown option $arg" >&2; usage >&2; exit 2 ;;
    *) exe=$arg ;;
  esac
done

bash tools/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32

exe=${exe:-build/win32/demo/tarnwick.exe}
if [ ! -f "$exe" ]; then
  echo "run.sh: nothing to run: $exe is not there" >&2
  exit 1
fi
exe=$(realpath "$exe")

run_dir=$repo/build/run
template=$run_dir/wine-template
make_prefix=$repo/tests/e2e/rig/make-prefix.sh
mkdir -p "$run_dir"

if [ "$virtual" = 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  # One prefix for this display, kept between runs; copied afresh when the template changed.
  prefix=$run_dir/prefix-display
  bash "$make_prefix" "$template"
  if ! cmp -s "$template/.tarnwick-prefix" "$prefix/.tarnwick-prefix" 2>/dev/null; then
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    bash "$make_prefix" "$template" "$prefix"
  fi
  echo "run.sh: running $exe on $DISPLAY"
  status=0
  env WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
      wine "$exe" || status=$?
  echo "run.sh: exit code $status"
  exit "$status"
fi

# No display: the rig's own session does the work (Xvfb, prefix copy, window, screenshot, close).
# Its runner is built by the e2e preset, which needs no build of the simulated host.
cmake --preset e2e >/dev/null
cmake --build --preset e2e --target tarnwick_run_virtual
runner=$repo/build/e2e/tools/tarnwick_run_virtual
shot=$run_dir/screenshot-$(basename "$exe" .exe).png
exec "$runner" "$template" "$make_prefix" "$run_dir/sessions" "$exe" "$shot"
