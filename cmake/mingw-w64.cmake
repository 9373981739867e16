# Cross-builds Kalvorn for 64-bit Windows with Debian's mingw-w64 (GCC with POSIX threads, whose
# long double is the same 80-bit x87 format as on Linux). Used by scripts/windows.sh:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALVORN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALVORN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVORN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVORN_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw-w64 sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KALVORN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the programs need no DLL beyond Windows' own. No
# link time in the PE header (a zero there), so that two builds of one commit are the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# ctest, and GoogleTest's discovery of the test names, run the .exe files through Wine. Building
# needs no Wine: without it tests/CMakeLists.txt registers one test only, which says so and fails.
find_program(KALVORN_WINE wine)
if(KALVORN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVORN_WINE})
endif()
