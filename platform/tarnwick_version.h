// Tarnwick's version, the one source of it: the top CMakeLists.txt reads these three numbers into
// project(), so the package's version, tarnwick.exe's version resource and this header agree.
// Releases are tagged vMAJOR.MINOR.PATCH; below 1.0 a minor release may change the frame's record
// and the calls, a patch release keeps them.
//
// A program checks the version it builds against at compile time, e.g.
//   static_assert(TARNWICK_VERSION >= TARNWICK_MAKE_VERSION(0, 13, 0), "Tarnwick 0.13 or later");
#pragma once

// Each on a line of its own, as CMakeLists.txt parses them: "#define TARNWICK_VERSION_X N".
#define TARNWICK_VERSION_MAJOR 0
#define TARNWICK_VERSION_MINOR 13
#define TARNWICK_VERSION_PATCH 0

// One number for comparisons: major * 10000 + minor * 100 + patch (0.13.0 is 1300; the minor and
// patch numbers stay below 100).
#define TARNWICK_MAKE_VERSION(major, minor, patch) ((major) * 10000 + (minor) * 100 + (patch))
#define TARNWICK_VERSION \
  TARNWICK_MAKE_VERSION(TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH)

// "MAJOR.MINOR.PATCH", made from the numbers above.
#define TARNWICK_VERSION_STRINGIFY_(x) #x
#define TARNWICK_VERSION_STRINGIFY(x) TARNWICK_VERSION_STRINGIFY_(x)
#define TARNWICK_VERSION_STRING                                                                  \
  TARNWICK_VERSION_STRINGIFY(TARNWICK_VERSION_MAJOR)                                             \
  "." TARNWICK_VERSION_STRINGIFY(TARNWICK_VERSION_MINOR) "." TARNWICK_VERSION_STRINGIFY(TARNWICK_VERSION_PATCH)
