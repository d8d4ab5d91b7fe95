# Cross-builds the 32-bit Windows programs with Debian's clang and lld against the same MinGW-w64
# headers and libraries, posix-thread libstdc++ and libgcc as the g++ build (mingw-i686.cmake).
set(tarnwick_mingw_processor i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
# The archiver of MinGW-w64's binutils, as the g++ build uses: CMake would take LLVM's where the
# llvm package happens to be installed, and something else where it is not.
set(CMAKE_AR i686-w64-mingw32-ar)
set(CMAKE_RANLIB i686-w64-mingw32-ranlib)
# Without a sysroot clang takes the MinGW-w64 root to be /usr and searches Linux's /usr/include.
set(CMAKE_SYSROOT ${CMAKE_FIND_ROOT_PATH})

# clang 14 looks for GCC's files in <sysroot>/lib/gcc/<triple>/<version>, takes no folder named
# like Debian's "12-posix" for a version, and ignores --gcc-toolchain for this target; so the g++
# driver says where they are, and clang is given the libstdc++ headers, the libraries, and GCC's
# crtbegin.o and crtend.o (-B), which register the DWARF unwind tables: without them no thrown
# exception is ever caught.
execute_process(COMMAND i686-w64-mingw32-g++-posix -print-file-name=
  OUTPUT_VARIABLE tarnwick_gcc_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND i686-w64-mingw32-g++-posix -dumpmachine
  OUTPUT_VARIABLE tarnwick_gcc_triple OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(tarnwick_gcc_dir "${tarnwick_gcc_dir}" ABSOLUTE)
if(NOT EXISTS "${tarnwick_gcc_dir}/include/c++/${tarnwick_gcc_triple}")
  message(FATAL_ERROR "no libstdc++ headers in ${tarnwick_gcc_dir}: is g++-mingw-w64-i686-posix installed?")
endif()
# Kept whatever flags the program gives (mingw-common.cmake's tarnwick_toolchain_flags).
set(tarnwick_stdlib "${tarnwick_gcc_dir}/include/c++")
tarnwick_toolchain_flags(CMAKE_CXX_FLAGS "-stdlib++-isystem ${tarnwick_stdlib} \
-stdlib++-isystem ${tarnwick_stdlib}/${tarnwick_gcc_triple} -stdlib++-isystem ${tarnwick_stdlib}/backward")
# g++-posix links winpthreads by itself; clang does with -pthread. Programs and DLLs alike.
set(tarnwick_clang_link "-fuse-ld=lld -pthread -B${tarnwick_gcc_dir} -L${tarnwick_gcc_dir}")
foreach(kind EXE SHARED MODULE)
  tarnwick_toolchain_flags(CMAKE_${kind}_LINKER_FLAGS "${tarnwick_clang_link}")
endforeach()
