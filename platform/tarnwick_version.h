// Tarnwick's version, the one source of it: the top CMakeLists.txt reads these three numbers into
// project(), so the package's version, tarnwick.exe's version resource and this header agree.
// Releases are tagged vMAJOR.MINOR.PATCH; below 1.0 a minor release may change the frame's record
// and the calls, a patch release keeps them.
//
// A program checks the version it builds against at compile time, e.g.
//   static_assert(TARNWICK_VERSION_ATLEAST(0, 14, 0), "Tarnwick 0.14 or later");
// and the version of the library it is linked with at run time with KitVersion (platform/kit.h).
// The version is raised with every change of a public call or of the frame's record, and
// CHANGELOG.md's newest heading names it; each call added after 0.13.0 says since which version.
#pragma once

// Each on a line of its own, as CMakeLists.txt parses them: "#define TARNWICK_VERSION_X N".
#define TARNWICK_VERSION_MAJOR 0
#define TARNWICK_VERSION_MINOR 15
#define TARNWICK_VERSION_PATCH 0

// One number for comparisons: major * 10000 + minor * 100 + patch (0.14.0 is 1400; the minor and
// patch numbers stay below 100).
#define TARNWICK_MAKE_VERSION(major, minor, patch) ((major) * 10000 + (minor) * 100 + (patch))
#define TARNWICK_VERSION \
  TARNWICK_MAKE_VERSION(TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH)

// Whether the headers are of that version or a later one. Since: 0.14.0.
#define TARNWICK_VERSION_ATLEAST(major, minor, patch) (TARNWICK_VERSION >= TARNWICK_MAKE_VERSION(major, minor, patch))

// "MAJOR.MINOR.PATCH", made from the numbers above.
#define TARNWICK_VERSION_STRINGIFY_(x) #x
#define TARNWICK_VERSION_STRINGIFY(x) TARNWICK_VERSION_STRINGIFY_(x)
#define TARNWICK_VERSION_STRING                                                                  \
  TARNWICK_VERSION_STRINGIFY(TARNWICK_VERSION_MAJOR)                                             \
  "." TARNWICK_VERSION_STRINGIFY(TARNWICK_VERSION_MINOR) "." TARNWICK_VERSION_STRINGIFY(TARNWICK_VERSION_PATCH)
