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

# The frame window as another program uses it: the win32 build installed into a prefix of its
# own, and tests/consumer configured as a project of its own against that prefix alone (its
# e2e test runs the result).
echo "== consumer: install the package, build a program on it"
rm -rf build/install build/consumer
cmake --install build/win32 --prefix "$PWD/build/install"
cmake -S tests/consumer -B build/consumer -G Ninja --toolchain "$PWD/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PWD/build/install" >/dev/null
grep -qx "Tarnwick_DIR:PATH=$PWD/build/install/lib/cmake/Tarnwick" build/consumer/CMakeCache.txt \
  || { echo "the consumer did not find the installed package" >&2; exit 1; }
cmake --build build/consumer -j "$jobs"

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
