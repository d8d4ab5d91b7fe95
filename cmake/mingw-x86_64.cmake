# Cross-builds the 64-bit Windows programs with Debian's x86_64 MinGW-w64 toolchain (posix threads,
# as the 32-bit build), linked statically so the .exe files need no DLLs. The 32-bit program
# (mingw-i686.cmake) stays the product; this build keeps the tree honest about pointer widths.
set(tarnwick_mingw_processor x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
