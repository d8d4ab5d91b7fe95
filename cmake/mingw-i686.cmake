# Cross-builds the 32-bit Windows program with Debian's i686 MinGW-w64 toolchain (posix threads,
# whose libstdc++ has std::thread and std::mutex), linked statically so the .exe needs no DLLs.
set(tarnwick_mingw_processor i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
