# What the Windows cross toolchains share: the target, Debian's MinGW-w64 headers and libraries of
# one processor, its resource compiler, and static linking so the .exe files need no DLLs. The
# including file names the processor first: tarnwick_mingw_processor, i686 (the 32-bit program) or
# x86_64 (the 64-bit build).
if(NOT tarnwick_mingw_processor MATCHES "^(i686|x86_64)$")
  message(FATAL_ERROR "mingw-common.cmake: set tarnwick_mingw_processor to i686 or x86_64 before including it")
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${tarnwick_mingw_processor})
set(CMAKE_RC_COMPILER ${tarnwick_mingw_processor}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${tarnwick_mingw_processor}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Flags the toolchain needs whatever flags the program gives: appended to the variable's value,
# the program's own (-DCMAKE_CXX_FLAGS=..., its cache), once. A *_INIT value would be dropped as
# soon as the program sets the variable, and with it (for the linker) the static linking.
function(tarnwick_toolchain_flags variable flags)
  string(FIND " ${${variable}} " " ${flags} " found)
  if(found EQUAL -1)
    string(STRIP "${${variable}} ${flags}" joined)
    set(${variable} "${joined}" PARENT_SCOPE)
  endif()
endfunction()
tarnwick_toolchain_flags(CMAKE_EXE_LINKER_FLAGS "-static -static-libgcc -static-libstdc++")
