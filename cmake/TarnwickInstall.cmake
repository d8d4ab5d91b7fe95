# Install rules of the win32 build: the frame window and the kit it stands on as the CMake
# package Tarnwick (headers, static libraries, Tarnwick::frame and Tarnwick::kit), and the demo
# program. Nothing that only the tests or the benchmarks use is installed.
include(CMakePackageConfigHelpers)

# Outside the tree the targets go by the package's names; inside they keep their own.
set_target_properties(tarnwick_kit PROPERTIES EXPORT_NAME kit)
set_target_properties(tarnwick_frame PROPERTIES EXPORT_NAME frame)

install(TARGETS tarnwick_kit tarnwick_frame EXPORT TarnwickTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# What a program that opens a frame window includes, and what those headers include in turn on
# Windows: native_window.h takes <windows.h> there, so the simulation's headers stay behind, and
# so do the kit's internal ones. tarnwick_version.h gives the version the package was made as.
install(FILES platform/kit.h platform/native_window.h platform/tarnwick_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/platform)
install(FILES frame/frame_window.h frame/frame_lifecycle.h frame/frame_size.h frame/frame_tracking.h frame/frame_lock.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/frame)

# The demo goes to bin/ as well, when it is built: it is the program this project is, statically
# linked, so it runs from an install alone, and it shows what the package's frame window looks
# like in use.
# A Debug build installed beside a Release one (its libraries carry the suffix d) leaves bin/ to the
# Release program.
if(TARGET tarnwick AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  install(TARGETS tarnwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(TARNWICK_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarnwick)
# The toolchain files of the libraries' processor, for a program to be configured with the same:
# --toolchain P/lib/cmake/Tarnwick/mingw-i686.cmake (or clang-i686.cmake) for the 32-bit package,
# mingw-x86_64.cmake for the 64-bit one.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(tarnwick_toolchain_files cmake/mingw-x86_64.cmake)
else()
  set(tarnwick_toolchain_files cmake/mingw-i686.cmake cmake/clang-i686.cmake)
endif()
install(FILES ${tarnwick_toolchain_files} cmake/mingw-common.cmake DESTINATION ${TARNWICK_PACKAGE_DIR})
install(EXPORT TarnwickTargets NAMESPACE Tarnwick:: DESTINATION ${TARNWICK_PACKAGE_DIR})
# The processor the config file names, in its message and as Tarnwick_PROCESSOR.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TARNWICK_PACKAGE_BITS 64)
else()
  set(TARNWICK_PACKAGE_BITS 32)
endif()
configure_package_config_file(cmake/TarnwickConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfig.cmake INSTALL_DESTINATION ${TARNWICK_PACKAGE_DIR})
# Below 1.0 a minor release may change the record or the calls, so only the same major and minor
# version is taken (0.13.x for 0.13.0); a newer patch release keeps the interface
# (TarnwickVersionNumbers.cmake). TarnwickConfigVersion.cmake also records the libraries' pointer
# size and turns away a Windows program whose pointers differ: a 32-bit program passes over a
# 64-bit package (find_package lists it as "0.13.0 (64bit)") and the other way round, so that a
# prefix path holding both finds the right one. A configuration that is not for Windows at all (no
# toolchain file) is let through to the config file, which says what to do.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TarnwickVersionNumbers.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT)
math(EXPR TARNWICK_PACKAGE_POINTER_SIZE "${TARNWICK_PACKAGE_BITS} / 8")
configure_file(cmake/TarnwickConfigVersion.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfigVersion.cmake @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/TarnwickConfigVersion.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/TarnwickVersionNumbers.cmake DESTINATION ${TARNWICK_PACKAGE_DIR})

# For a program built without CMake, lib/pkgconfig/tarnwick.pc (tarnwickd.pc from a Debug build,
# for its libraries): the include folder, C++17, and the libraries with the Windows ones they call
# and the threads (-pthread), in link order. Static linking is the program's own flags, as it is
# the toolchain file's for CMake.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(TARNWICK_PC_SUFFIX d)
else()
  set(TARNWICK_PC_SUFFIX "")
endif()
list(TRANSFORM TARNWICK_SYSTEM_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE tarnwick_pc_libs)
list(JOIN tarnwick_pc_libs " " TARNWICK_PC_SYSTEM_LIBS)
configure_file(cmake/tarnwick.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tarnwick${TARNWICK_PC_SUFFIX}.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tarnwick${TARNWICK_PC_SUFFIX}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
