# Builds Kalvorn for the browser (WebAssembly) with Debian's Emscripten. Used by scripts/web.sh:
#   cmake -S . -B build/web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# ctest, and GoogleTest's discovery of the test names, run the test programs under node. Its
# experimental fetch would make Emscripten's loader fetch the wasm instead of reading the file.
find_program(KALVORN_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVORN_NODE};--no-experimental-fetch)

# The model and the toolkit report faults as C++ exceptions, which Emscripten would otherwise
# compile out (-fignore-exceptions): caught in the compiled code and in the linked runtime alike.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
