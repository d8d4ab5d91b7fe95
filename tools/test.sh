#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the Windows programs, the three simulated-host
# configurations and the Wine end-to-end rig, then runs the unit tests of each simulated host and
# the end-to-end tests of the real .exe files under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

jobs=$(nproc)
# The Windows programs by g++ and by clang++, which the e2e preset runs tests on, and by g++
# unoptimised: code that builds only when the optimiser inlines it is caught here.
for preset in win32 win32-clang win32-debug; do
  echo "== $preset: cross-build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  file "build/$preset/demo/tarnwick.exe" | grep -q 'PE32 executable (GUI) Intel 80386' \
    || { echo "$preset: tarnwick.exe is not a 32-bit GUI executable" >&2; exit 1; }
done

# The frame window as another program uses it, by each route a program takes it in: the win32
# build installed into a prefix of its own (its Debug build beside it), add_subdirectory of this
# tree, and FetchContent of this repository at its commit. tests/consumer is the program, a project
# of its own; its e2e test runs the installed package's.
echo "== consumer: install the package, build a program on it by each route"
rm -rf build/install build/consumer build/consumer-subdirectory build/consumer-fetch build/consumer-installed
cmake --install build/win32 --prefix "$PWD/build/install" >/dev/null
cmake --install build/win32-debug --prefix "$PWD/build/install" >/dev/null
for lib in tarnwick_kit tarnwick_frame tarnwick_kitd tarnwick_framed; do
  [ -f "build/install/lib/lib$lib.a" ] || { echo "the install has no lib$lib.a" >&2; exit 1; }
done
consumer() {
  local route=$1 dir=$2
  shift 2
  cmake -S tests/consumer -B "$dir" -G Ninja --toolchain "$PWD/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTARNWICK_ROUTE="$route" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  file "$dir/tarnwick_consumer.exe" | grep -q 'PE32 executable (GUI) Intel 80386' \
    || { echo "consumer by $route: no 32-bit GUI executable" >&2; exit 1; }
}
consumer package build/consumer -DCMAKE_PREFIX_PATH="$PWD/build/install"
grep -qx "Tarnwick_DIR:PATH=$PWD/build/install/lib/cmake/Tarnwick" build/consumer/CMakeCache.txt \
  || { echo "the consumer did not find the installed package" >&2; exit 1; }
consumer subdirectory build/consumer-subdirectory -DTARNWICK_SOURCE="$PWD"
consumer fetch build/consumer-fetch -DTARNWICK_GIT="$PWD" -DTARNWICK_GIT_TAG="$(git rev-parse HEAD)"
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

presets=(sim e2e sim-asan sim-tsan)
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
