#!/usr/bin/env bash
# Measures under Wine the CPU time per second of the running demo and of the plain-GDI baseline
# (tests/bench/gdi_baseline.cpp), each at 200 x 200 and maximized, with the pointer still and
# under steady motion over the client area, one program at a time on a private Xvfb with a
# private copy of the Wine prefix, and prints both with their ratio. At 200 x 200 it runs
# gdi_hover.exe (tests/bench/gdi_hover.cpp) as well, a plain-GDI program that waits in GetMessage
# and does nothing with a motion over its client area: the floor of what a program that waits for
# its messages pays for the pointer's motion (the baseline never waits: it polls once a pass).
#
#   tests/bench/wine_cpu.sh [SECONDS [ROUNDS]]     10 s per run and 1 round unless given
#
# Needs the win32 build (cmake --preset win32 && cmake --build --preset win32) and what
# tools/setup.sh installs. CPU time is utime + stime from /proc/PID/stat, counted over the
# measured seconds only (start-up and maximizing are left out), for the program's own process,
# the prefix's wineserver, the virtual desktop (explorer.exe), Wine's other processes and the X
# server, which does the drawing work of every blit. Over the same seconds x_updates (built by
# the e2e preset) counts the pictures that reach the X server: under Wine a program draws into a
# window surface that Wine copies to X only when some thread of the program lets it, so the CPU
# time of two programs compares fairly only together with how many pictures each showed. The
# ratios are given pooled over the rounds and round by round, with their median and range. In the
# runs with a moving pointer x_motion (also the e2e preset's) moves it 100 times a second round a
# small circle in the middle of the client area, away from the bar, its buttons and the corner.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-10}
rounds=${2:-1}
win32=${TARNWICK_WIN32_DIR:-$root/build/win32}
demo=$win32/demo/tarnwick.exe
baseline=$win32/tests/bench/gdi_baseline.exe
hover=$win32/tests/bench/gdi_hover.exe
# The e2e tests' template prefix; make-prefix.sh builds it when it is missing.
template=${TARNWICK_E2E_TEMPLATE:-$root/build/e2e/tests/e2e/wine-template}
x_updates=${TARNWICK_X_UPDATES:-$root/build/e2e/tests/bench/x_updates}
x_motion=${TARNWICK_X_MOTION:-$root/build/e2e/tests/bench/x_motion}
motion_hz=100
motion_radius=20  # pixels: within the client area of the 200 x 200 window, clear of its corner
settle=2  # seconds between the window's showing (or maximizing) and the measurement
ticks_per_second=$(getconf CLK_TCK)

for exe in "$demo" "$baseline" "$hover"; do
  if [ ! -f "$exe" ]; then
    echo "wine_cpu.sh: $exe is missing; build the win32 preset first" >&2
    exit 1
  fi
done

if [ ! -x "$x_motion" ]; then
  echo "wine_cpu.sh: $x_motion is missing; build the e2e preset first" >&2
  exit 1
fi

if [ ! -x "$x_updates" ]; then
  echo "wine_cpu.sh: $x_updates is missing (build the e2e preset): pictures shown are not counted" >&2
  x_updates=""
fi

work=$(mktemp -d /tmp/tarnwick-wine-cpu.XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -d "$work/prefix" ]; then WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

bash "$root/tests/e2e/rig/make-prefix.sh" "$template" "$work/prefix"

# Xvfb picks a free display itself and reports its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  if grep -q . "$work/display" 2>/dev/null; then break; fi
  sleep 0.1
done
display=$(head -1 "$work/display")
if [ -z "$display" ]; then
  echo "wine_cpu.sh: Xvfb reported no display" >&2
  exit 1
fi

# As make-prefix.sh runs Wine, so that the copy needs no update pass.
export DISPLAY=":$display"
export WINEPREFIX="$work/prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8

# A persistent server: every run meets a warm one, as a program normally does.
wineserver -p >/dev/null 2>&1 </dev/null

# The id of the viewable window with exactly this title, once there is one (empty on timeout).
find_window() {
  local title=$1 found=""
  for _ in $(seq 200); do
    found=$(timeout 5 xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
    if [ -n "$found" ]; then break; fi
    sleep 0.1
  done
  echo "$found"
}

window_size() {
  local WIDTH=0 HEIGHT=0 X=0 Y=0 WINDOW=0 SCREEN=0
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  echo "${WIDTH}x${HEIGHT}"
}

# The processes whose CPU time is counted: this prefix's Wine processes (they all carry its
# WINEPREFIX) and the X server. Prints "pid category" lines.
counted_processes() {
  local dir pid comm
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    if [ "$pid" = "$xvfb_pid" ]; then
      echo "$pid xvfb"
      continue
    fi
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    comm=$(cat "$dir/comm" 2>/dev/null || true)
    if [ "$pid" = "$program_pid" ]; then
      echo "$pid program"
    elif [[ "$comm" == wineserver* ]]; then
      echo "$pid wineserver"
    elif [ "$comm" = "explorer.exe" ]; then
      echo "$pid desktop"
    else
      echo "$pid other"
    fi
  done
}

# utime + stime in clock ticks of each listed process: "pid category ticks".
cpu_ticks() {
  local pid category stat
  while read -r pid category; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }  # the name in parentheses may hold spaces; the fields follow it
    set -- $stat
    echo "$pid $category $(( ${12} + ${13} ))"
  done
}

categories=(program wineserver desktop other xvfb)
pointers=(still moving)
declare -A ticks elapsed_ns sizes shown shown_pixels moved
# The same per round, for the spread of the ratios over the rounds: all counted processes' ticks,
# the program's own, and the measured nanoseconds, by key/round.
declare -A round_all round_own round_ns

# run_one LABEL SIZE_NAME POINTER EXE TITLE [ARG]: starts the program, maximizes the demo when
# SIZE_NAME is "maximized" (a double click on its bar), waits for it to settle, counts CPU time
# for $seconds with the pointer still or (POINTER "moving") moving over the client area, and ends
# it.
run_one() {
  local label=$1 size=$2 pointer=$3 exe=$4 title=$5 arg=${6:-}
  local key=$label/$size/$pointer
  if [ "$size" = maximized ]; then
    xdotool mousemove 40 15
  else
    xdotool mousemove 700 600  # off the window: a still pointer sends no messages anyway
  fi
  if [ -n "$arg" ]; then
    wine "$exe" "$arg" >"$work/$label.log" 2>&1 &
  else
    wine "$exe" >"$work/$label.log" 2>&1 &
  fi
  program_pid=$!  # wine replaces itself with the program: this is the program's process
  local window
  window=$(find_window "$title")
  if [ -z "$window" ]; then
    echo "wine_cpu.sh: no window \"$title\" appeared" >&2
    exit 1
  fi
  sleep 1
  if [ "$size" = maximized ] && [ -z "$arg" ]; then
    local X=0 Y=0 WIDTH=0 HEIGHT=0 WINDOW=0 SCREEN=0
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 40)) $((Y + 15))
    sleep 0.3
    xdotool click --repeat 2 --delay 80 1
    for _ in $(seq 50); do
      eval "$(xdotool getwindowgeometry --shell "$window")"
      if [ "$WIDTH" -ge 1000 ]; then break; fi
      sleep 0.1
    done
  fi
  local mx=0 my=0
  if [ "$pointer" = moving ]; then
    # The middle of the client area: below the 30 px bar, half way to the bottom.
    local X=0 Y=0 WIDTH=0 HEIGHT=0 WINDOW=0 SCREEN=0
    eval "$(xdotool getwindowgeometry --shell "$window")"
    mx=$((X + WIDTH / 2))
    my=$((Y + 30 + (HEIGHT - 30) / 2))
    xdotool mousemove "$mx" "$my"
  fi
  sleep "$settle"
  sizes[$key]=$(window_size "$window")

  counted_processes >"$work/processes"
  cpu_ticks <"$work/processes" >"$work/before"
  local start end counter="" mover=""
  if [ "$pointer" = moving ]; then
    "$x_motion" "$seconds" "$motion_hz" "$mx" "$my" "$motion_radius" >"$work/motion" 2>"$work/motion.log" </dev/null &
    mover=$!
  fi
  if [ -n "$x_updates" ]; then
    "$x_updates" "$seconds" >"$work/updates" 2>"$work/updates.log" </dev/null &
    counter=$!
  fi
  start=$(date +%s%N)
  sleep "$seconds"
  cpu_ticks <"$work/processes" >"$work/after"
  end=$(date +%s%N)
  if [ -n "$mover" ]; then
    wait "$mover" || true
    local _m moves
    read -r _m moves _ <"$work/motion" || true
    moved[$key]=$(( ${moved[$key]:-0} + ${moves:-0} ))
  fi
  if [ -n "$counter" ]; then
    wait "$counter" || true
    local _u updates _p pixels
    read -r _u updates _p pixels _ <"$work/updates" || true
    shown[$key]=$(( ${shown[$key]:-0} + ${updates:-0} ))
    shown_pixels[$key]=$(( ${shown_pixels[$key]:-0} + ${pixels:-0} ))
  fi
  elapsed_ns[$key]=$(( ${elapsed_ns[$key]:-0} + end - start ))

  local pid category t0 t1
  round_ns[$key/$round]=$(( end - start ))
  while read -r pid category t1; do
    t0=$(awk -v p="$pid" '$1 == p { print $3 }' "$work/before")
    [ -n "$t0" ] || continue
    ticks[$key/$category]=$(( ${ticks[$key/$category]:-0} + t1 - t0 ))
    round_all[$key/$round]=$(( ${round_all[$key/$round]:-0} + t1 - t0 ))
    if [ "$category" = program ]; then round_own[$key/$round]=$(( ${round_own[$key/$round]:-0} + t1 - t0 )); fi
  done <"$work/after"

  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  sleep 1  # let the desktop and the server settle before the next program
}

for round in $(seq "$rounds"); do
  for size in 200x200 maximized; do
    if [ "$size" = maximized ]; then max_arg=max; else max_arg=""; fi
    for pointer in "${pointers[@]}"; do
      echo "round $round: demo, $size, pointer $pointer" >&2
      run_one demo "$size" "$pointer" "$demo" Tarnwick
      echo "round $round: gdi_baseline, $size, pointer $pointer" >&2
      run_one gdi_baseline "$size" "$pointer" "$baseline" TarnwickGdiBaseline "$max_arg"
      if [ "$size" = 200x200 ]; then
        echo "round $round: gdi_hover, $size, pointer $pointer" >&2
        run_one gdi_hover "$size" "$pointer" "$hover" TarnwickGdiHover
      fi
    done
  done
done

# CPU seconds per second of one category of one run.
rate() {
  local key=$1 category=$2
  awk -v t="${ticks[$key/$category]:-0}" -v hz="$ticks_per_second" -v ns="${elapsed_ns[$key]}" \
    'BEGIN { printf "%.4f", t / hz / (ns / 1e9) }'
}
total_rate() {
  local key=$1 sum=0 category
  for category in "${categories[@]}"; do sum=$(( sum + ${ticks[$key/$category]:-0} )); done
  awk -v t="$sum" -v hz="$ticks_per_second" -v ns="${elapsed_ns[$key]}" 'BEGIN { printf "%.4f", t / hz / (ns / 1e9) }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "n/a" }'; }

# Pictures that reached the X server per second, and the mean size of one in pixels.
shown_rate() {
  if [ -z "$x_updates" ]; then echo "-"; return; fi
  awk -v n="${shown[$1]:-0}" -v ns="${elapsed_ns[$1]}" 'BEGIN { printf "%.1f", n / (ns / 1e9) }'
}
shown_size() {
  if [ -z "$x_updates" ] || [ "${shown[$1]:-0}" = 0 ]; then echo "-"; return; fi
  awk -v n="${shown[$1]}" -v p="${shown_pixels[$1]}" 'BEGIN { printf "%.0f", p / n }'
}
# CPU milliseconds (all counted processes) per picture shown.
ms_per_shown() {
  if [ -z "$x_updates" ] || [ "${shown[$1]:-0}" = 0 ]; then echo "-"; return; fi
  local sum=0 category
  for category in "${categories[@]}"; do sum=$(( sum + ${ticks[$1/$category]:-0} )); done
  awk -v t="$sum" -v hz="$ticks_per_second" -v n="${shown[$1]}" 'BEGIN { printf "%.3f", t / hz * 1000 / n }'
}

# Pointer motions that x_motion made per second (0 with the pointer still).
moves_rate() {
  awk -v n="${moved[$1]:-0}" -v ns="${elapsed_ns[$1]}" 'BEGIN { printf "%.0f", n / (ns / 1e9) }'
}

echo
echo "CPU seconds per second under Wine ($(wine --version), ${seconds} s per run, $rounds round(s)," \
  "CLK_TCK $ticks_per_second, nproc $(nproc), load $(cut -d' ' -f1 /proc/loadavg)); shown/s: pictures that" \
  "reached the X server; moves/s: pointer motions over the client area"
printf "%-10s %-7s %-13s %-9s %7s %8s %11s %8s %8s %8s %8s %8s %9s %9s\n" size pointer program window \
  moves/s program wineserver desktop other Xvfb all shown/s px/shown ms/shown
for size in 200x200 maximized; do
  for pointer in "${pointers[@]}"; do
    labels="demo gdi_baseline"
    if [ "$size" = 200x200 ]; then labels="$labels gdi_hover"; fi
    for label in $labels; do
      key=$label/$size/$pointer
      printf "%-10s %-7s %-13s %-9s %7s %8s %11s %8s %8s %8s %8s %8s %9s %9s\n" "$size" "$pointer" "$label" \
        "${sizes[$key]}" "$(moves_rate "$key")" "$(rate "$key" program)" "$(rate "$key" wineserver)" \
        "$(rate "$key" desktop)" "$(rate "$key" other)" "$(rate "$key" xvfb)" "$(total_rate "$key")" \
        "$(shown_rate "$key")" "$(shown_size "$key")" "$(ms_per_shown "$key")"
    done
  done
done
echo
echo "demo / gdi_baseline (goals, all processes: at most 0.5x with the pointer still, 1.0x with it moving)"
for size in 200x200 maximized; do
  for pointer in "${pointers[@]}"; do
    d=demo/$size/$pointer
    b=gdi_baseline/$size/$pointer
    own=$(ratio "$(rate "$d" program)" "$(rate "$b" program)")
    all=$(ratio "$(total_rate "$d")" "$(total_rate "$b")")
    line=$(printf "%-10s %-7s CPU/s: program's own process %7s, all counted processes %7s" "$size" "$pointer" \
      "$own" "$all")
    if [ -n "$x_updates" ]; then
      per=$(ratio "$(ms_per_shown "$d")" "$(ms_per_shown "$b")")
      seen=$(ratio "$(shown_rate "$d")" "$(shown_rate "$b")")
      line="$line; pictures shown/s $seen; CPU per picture shown $per"
    fi
    echo "$line"
  done
done

# Each round's ratio, demo / gdi_baseline, of the CPU per second of all counted processes and of the
# program's own: their median and range over the rounds (the pooled figures above weigh each round
# by its ticks).
spread() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END {
  if (NR == 0) { print "-"; exit }
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "%.2fx [%.2fx-%.2fx]", m, v[1], v[NR] }'; }
round_ratio() {
  local d=$1 b=$2 r=$3 table=$4 dt bt
  if [ "$table" = all ]; then dt=${round_all[$d/$r]:-0}; bt=${round_all[$b/$r]:-0}; else dt=${round_own[$d/$r]:-0}; bt=${round_own[$b/$r]:-0}; fi
  awk -v dt="$dt" -v bt="$bt" -v dn="${round_ns[$d/$r]:-1}" -v bn="${round_ns[$b/$r]:-1}" \
    'BEGIN { if (bt > 0) printf "%.4f", (dt / dn) / (bt / bn) }'
}
# The demo / PEER lines of one size: for each pointer and table, the rounds' ratios, their median
# and range.
print_round_ratios() {
  local peer=$1 size=$2 pointer table values r
  for pointer in "${pointers[@]}"; do
    for table in all own; do
      values=""
      for r in $(seq "$rounds"); do values="$values $(round_ratio "demo/$size/$pointer" "$peer/$size/$pointer" "$r" "$table")"; done
      printf "%-10s %-7s %-4s %s  (%s)\n" "$size" "$pointer" "$table" "$(echo "$values" | spread)" "${values# }"
    done
  done
}
echo
echo "demo / gdi_baseline round by round: median [range] over the $rounds round(s), and each round's"
for size in 200x200 maximized; do print_round_ratios gdi_baseline "$size"; done
echo
echo "demo / gdi_hover, a program that waits in GetMessage and does nothing with a motion over its client"
echo "area: what any program that waits for its messages pays for the motion alone, round by round"
print_round_ratios gdi_hover 200x200
