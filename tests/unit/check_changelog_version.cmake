# Fails unless CHANGELOG.md's newest heading names the version the tree has (VERSION, which
# project() read from platform/tarnwick_version.h) and the date it was made: "## 0.15.0 (2027-01-03)".
#   cmake -DCHANGELOG=CHANGELOG.md -DVERSION=0.15.0 -P check_changelog_version.cmake
file(STRINGS "${CHANGELOG}" headings REGEX "^## ")
if(NOT headings)
  message(FATAL_ERROR "${CHANGELOG} has no version heading (\"## MAJOR.MINOR.PATCH (YYYY-MM-DD)\")")
endif()
list(GET headings 0 newest)
if(NOT newest MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "the newest heading of ${CHANGELOG} is \"${newest}\", not \"## ${VERSION} (YYYY-MM-DD)\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the newest version in ${CHANGELOG} is ${CMAKE_MATCH_1}; platform/tarnwick_version.h says ${VERSION}")
endif()
