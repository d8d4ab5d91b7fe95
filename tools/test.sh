#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the Windows programs, the three simulated-host
# configurations and the Wine end-to-end rig, then runs the unit tests of each simulated host and
# the end-to-end tests of the real .exe files under Wine. With no options it does all of it, as CI
# does; --only runs some of its parts alone (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
Usage: bash tools/test.sh [--only PART[,PART...]] [--jobs N]

With no options: every part below, in this order, as CI runs it.

  --only PART[,PART...]  run these parts alone, in the order below (--only may be given again):
      build     the Windows programs: the win32, win32-clang, win32-debug and win64 presets
      consumer  the win32 and win32-debug builds installed into build/install, and a program
                built on them by each route; the win64 build installed into build/install-win64,
                a 64-bit program built on it, and a 32-bit one that passes over it (needs what
                build made)
      sim       the sim preset built, then its tests
      e2e       the e2e preset built, then its tests under Wine (needs what build and consumer made)
      asan      the sim-asan preset built, then its tests
      tsan      the sim-tsan preset built, then its tests
  --jobs N, -j N         build and test with N jobs at a time (default: nproc, the processor count)
  --help, -h             this text

Whatever the parts, tools/setup.sh first installs what is missing. The exit status is 0 when
every part that ran passed.
USAGE
}

all_parts=(build consumer sim e2e asan tsan)
only=()
only_given=0
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help)
      usage
      exit 0
      ;;
    --only | -j | --jobs)
      [ $# -ge 2 ] || { echo "test.sh: $1 needs a value (--help says which)" >&2; exit 2; }
      if [ "$1" = --only ]; then
        IFS=, read -ra named <<<"$2"
        only+=("${named[@]}")
        only_given=1
      else
        jobs=$2
      fi
      shift 2
      ;;
    --only=*)
      IFS=, read -ra named <<<"${1#--only=}"
      only+=("${named[@]}")
      only_given=1
      shift
      ;;
    --jobs=*)
      jobs=${1#--jobs=}
      shift
      ;;
    *)
      echo "test.sh: no option $1 (--help lists them)" >&2
      exit 2
      ;;
  esac
done
# An --only that names no part must not fall back to every part.
if [ $only_given -eq 1 ] && [ ${#only[@]} -eq 0 ]; then
  echo "test.sh: --only names no part (--help lists them)" >&2
  exit 2
fi
for part in "${only[@]}"; do
  case " ${all_parts[*]} " in
    *" $part "*) ;;
    *) echo "test.sh: no part '$part'; the parts are: ${all_parts[*]}" >&2; exit 2 ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "test.sh: --jobs takes a whole number above 0, not '$jobs'" >&2; exit 2; }

# Whether the part runs: every part does when none was named.
runs() {
  [ ${#only[@]} -eq 0 ] && return 0
  local part
  for part in "${only[@]}"; do
    [ "$part" = "$1" ] && return 0
  done
  return 1
}
# A part run without the part whose output it takes finds that output there already, or stops
# before anything is built.
needs() {
  local part=$1 maker=$2 file
  shift 2
  runs "$maker" && return 0
  for file in "$@"; do
    [ -e "$file" ] || { echo "test.sh: $part needs $file, which the $maker part makes: add it to --only" >&2; exit 2; }
  done
}
if runs consumer; then
  needs consumer build build/win32/CMakeCache.txt build/win32-debug/CMakeCache.txt build/win64/CMakeCache.txt
fi
if runs e2e; then
  needs e2e build build/win32/demo/tarnwick.exe build/win32-clang/demo/tarnwick.exe build/win64/demo/tarnwick.exe
  needs e2e consumer build/consumer/tarnwick_consumer.exe
fi

bash tools/setup.sh

# What `file` says of a GUI program of each build: the 32-bit product's, and the 64-bit build's.
gui32='PE32 executable (GUI) Intel 80386'
gui64='PE32+ executable (GUI) x86-64'
# Fails unless the file is the kind of program named ("$gui32" or "$gui64").
is_program() {
  local exe=$1 kind=$2
  file "$exe" | grep -qF "$kind" || { echo "$exe is not a '$kind' program: $(file -b "$exe")" >&2; exit 1; }
}

# The Windows programs by g++ and by clang++, which the e2e preset runs tests on, by g++
# unoptimised (code that builds only when the optimiser inlines it is caught here), and by the
# x86_64 g++ as 64-bit programs, which the e2e preset runs the demo's tests on too.
if runs build; then
  for preset in win32 win32-clang win32-debug win64; do
    echo "== $preset: cross-build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    kind=$gui32
    [ "$preset" = win64 ] && kind=$gui64
    is_program "build/$preset/demo/tarnwick.exe" "$kind"
    is_program "build/$preset/gallery/gallery.exe" "$kind"
  done
  # The 64-bit build's libraries hold x86-64 code only.
  for lib in build/win64/platform/libtarnwick_kit.a build/win64/frame/libtarnwick_frame.a; do
    machines=$(x86_64-w64-mingw32-objdump -f "$lib" | sed -n 's/^architecture: \([^,]*\).*/\1/p' | sort -u)
    [ "$machines" = "i386:x86-64" ] || { echo "$lib is not x86-64 code alone: ${machines:-nothing}" >&2; exit 1; }
  done
fi

# The frame window as another program uses it, by each route a program takes it in: the win32
# build installed into a prefix of its own (its Debug build beside it), add_subdirectory of this
# tree, and FetchContent of this repository at its commit. tests/consumer is the program, a project
# of its own; its e2e test runs the installed package's.
if runs consumer; then
  echo "== consumer: install the package, build a program on it by each route"
  rm -rf build/install build/consumer build/consumer-subdirectory build/consumer-fetch build/consumer-installed \
    build/consumer-user-flags-clang build/consumer-user-flags-gcc build/consumer-types build/consumer-pkgconfig \
    build/consumer-fetch-repo build/consumer-fetch-tag
  cmake --install build/win32 --prefix "$PWD/build/install" >/dev/null
  cmake --install build/win32-debug --prefix "$PWD/build/install" >/dev/null
  for lib in tarnwick_kit tarnwick_frame tarnwick_kitd tarnwick_framed; do
    [ -f "build/install/lib/lib$lib.a" ] || { echo "the install has no lib$lib.a" >&2; exit 1; }
  done
  # The 32-bit program unless TOOLCHAIN and KIND say otherwise.
  consumer() {
    local route=$1 dir=$2
    shift 2
    cmake -S tests/consumer -B "$dir" -G Ninja --toolchain "${TOOLCHAIN:-$PWD/cmake/mingw-i686.cmake}" \
      -DCMAKE_BUILD_TYPE=Release -DTARNWICK_ROUTE="$route" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    is_program "$dir/tarnwick_consumer.exe" "${KIND:-$gui32}"
  }
  consumer package build/consumer -DCMAKE_PREFIX_PATH="$PWD/build/install"
  grep -qx "Tarnwick_DIR:PATH=$PWD/build/install/lib/cmake/Tarnwick" build/consumer/CMakeCache.txt \
    || { echo "the consumer did not find the installed package" >&2; exit 1; }
  # A Debug build installed beside the Release one leaves bin/ the Release program.
  cmp -s build/install/bin/tarnwick.exe build/win32/demo/tarnwick.exe \
    || { echo "installing the Debug build beside the Release one replaced bin/tarnwick.exe" >&2; exit 1; }
  # Flags of the program's own, on the command line as a user gives them, keep the toolchain's:
  # clang still finds its C++ library's headers, and the program is still linked statically (it
  # needs none of MinGW's DLLs, which Windows would not find). The e2e tests run both programs.
  flags=(-DCMAKE_PREFIX_PATH="$PWD/build/install" -DCMAKE_CXX_FLAGS=-Wall -DCMAKE_EXE_LINKER_FLAGS=-s)
  TOOLCHAIN=$PWD/build/install/lib/cmake/Tarnwick/clang-i686.cmake consumer package build/consumer-user-flags-clang "${flags[@]}"
  consumer package build/consumer-user-flags-gcc "${flags[@]}"
  for dir in build/consumer-user-flags-clang build/consumer-user-flags-gcc; do
    if i686-w64-mingw32-objdump -p "$dir/tarnwick_consumer.exe" | grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread)'; then
      echo "$dir/tarnwick_consumer.exe needs MinGW's DLLs: the program's linker flags dropped static linking" >&2
      exit 1
    fi
  done
  # Each build type takes the libraries of its kind from the install that holds both: Debug the
  # Debug ones (suffix d), every other (and none) the Release ones.
  for type in Debug RelWithDebInfo MinSizeRel Release ""; do
    dir=build/consumer-types/${type:-none}
    rm -rf "$dir"
    cmake -S tests/consumer -B "$dir" -G Ninja --toolchain "$PWD/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_PREFIX_PATH="$PWD/build/install" >/dev/null
    want=libtarnwick_kit.a
    [ "$type" = Debug ] && want=libtarnwick_kitd.a
    ninja -C "$dir" -t commands tarnwick_consumer.exe | tail -1 | grep -qF "/$want" \
      || { echo "a ${type:-no-build-type} program does not link $want" >&2; exit 1; }
  done
  # A program built without CMake, by the pkg-config file and the compiler alone, as the README
  # prints it; the e2e tests run it too.
  mkdir -p build/consumer-pkgconfig
  pc_path=$PWD/build/install/lib/pkgconfig
  IFS=. read -r pc_major pc_minor pc_patch <<<"$(PKG_CONFIG_PATH=$pc_path pkg-config --modversion tarnwick)"
  # shellcheck disable=SC2046  # the flags are words of their own
  i686-w64-mingw32-g++-posix tests/consumer/consumer.cpp -o build/consumer-pkgconfig/tarnwick_consumer.exe \
    -Wall -Wextra -Wpedantic -Werror -DTARNWICK_FOUND_VERSION_MAJOR="$pc_major" \
    -DTARNWICK_FOUND_VERSION_MINOR="$pc_minor" -DTARNWICK_FOUND_VERSION_PATCH="$pc_patch" \
    $(PKG_CONFIG_PATH=$pc_path pkg-config --cflags --libs tarnwick) -static -mwindows
  is_program build/consumer-pkgconfig/tarnwick_consumer.exe "$gui32"
  # Configured without the toolchain file, a program is told to use it.
  rm -rf build/consumer-types/no-toolchain
  if cmake -S tests/consumer -B build/consumer-types/no-toolchain -G Ninja -DCMAKE_PREFIX_PATH="$PWD/build/install" \
      >build/consumer-types/no-toolchain.log 2>&1; then
    echo "a program for Linux took the Windows package" >&2
    exit 1
  fi
  grep -qF 'configure with the' build/consumer-types/no-toolchain.log \
    || { echo "without a toolchain file, find_package did not say to use it:" >&2; cat build/consumer-types/no-toolchain.log >&2; exit 1; }
  consumer subdirectory build/consumer-subdirectory -DTARNWICK_SOURCE="$PWD"
  consumer fetch build/consumer-fetch -DTARNWICK_GIT="$PWD" -DTARNWICK_GIT_TAG="$(git rev-parse HEAD)"
  # And at a release's tag, as the README prints it, in a clone that has the tag.
  version=$(sed -n 's/^#define TARNWICK_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)$/\2/p' platform/tarnwick_version.h | paste -sd.)
  git clone -q "$PWD" build/consumer-fetch-repo
  git -C build/consumer-fetch-repo tag "v$version"
  consumer fetch build/consumer-fetch-tag -DTARNWICK_GIT="$PWD/build/consumer-fetch-repo" -DTARNWICK_GIT_TAG="v$version"
  # Taken in, Tarnwick builds its libraries with no flags of its own and installs nothing.
  if ninja -C build/consumer-subdirectory -t commands tarnwick_consumer.exe | grep kit_draw | grep -q -- -Werror; then
    echo "add_subdirectory: Tarnwick's own warning flags reached the program" >&2
    exit 1
  fi
  cmake --install build/consumer-subdirectory --prefix "$PWD/build/consumer-installed" >/dev/null
  if [ -n "$(find build/consumer-installed -type f 2>/dev/null)" ]; then
    echo "add_subdirectory: installing the program installed Tarnwick too" >&2
    exit 1
  fi

  # The 64-bit package, in a prefix of its own, with the toolchain file it installs: a 64-bit
  # program builds on it. A 32-bit program is never given it: with only the 64-bit package in its
  # path it finds none and find_package says why, and with both it takes the 32-bit one whichever
  # comes first.
  echo "== consumer: the 64-bit package, and a 32-bit program beside it"
  rm -rf build/install-win64 build/consumer-win64 build/consumer-bits
  mkdir -p build/consumer-bits
  cmake --install build/win64 --prefix "$PWD/build/install-win64" >/dev/null
  TOOLCHAIN=$PWD/build/install-win64/lib/cmake/Tarnwick/mingw-x86_64.cmake KIND=$gui64 \
    consumer package build/consumer-win64 -DCMAKE_PREFIX_PATH="$PWD/build/install-win64"
  grep -qx "Tarnwick_DIR:PATH=$PWD/build/install-win64/lib/cmake/Tarnwick" build/consumer-win64/CMakeCache.txt \
    || { echo "the 64-bit consumer did not find the 64-bit package" >&2; exit 1; }
  if cmake -S tests/consumer -B build/consumer-bits/alone -G Ninja --toolchain "$PWD/cmake/mingw-i686.cmake" \
      -DCMAKE_PREFIX_PATH="$PWD/build/install-win64" >build/consumer-bits/alone.log 2>&1; then
    echo "a 32-bit program took the 64-bit package" >&2
    exit 1
  fi
  grep -qF '(64bit)' build/consumer-bits/alone.log \
    || { echo "find_package did not say the 64-bit package is 64-bit:" >&2; cat build/consumer-bits/alone.log >&2; exit 1; }
  cmake -S tests/consumer -B build/consumer-bits/both -G Ninja --toolchain "$PWD/cmake/mingw-i686.cmake" \
    -DCMAKE_PREFIX_PATH="$PWD/build/install-win64;$PWD/build/install" >/dev/null
  grep -qx "Tarnwick_DIR:PATH=$PWD/build/install/lib/cmake/Tarnwick" build/consumer-bits/both/CMakeCache.txt \
    || { echo "a 32-bit program with both packages in its path did not take the 32-bit one" >&2; exit 1; }
fi

presets=()
if runs sim; then presets+=(sim); fi
if runs e2e; then presets+=(e2e); fi
if runs asan; then presets+=(sim-asan); fi
if runs tsan; then presets+=(sim-tsan); fi
for preset in "${presets[@]}"; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in "${presets[@]}"; do
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
