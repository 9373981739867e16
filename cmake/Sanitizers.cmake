# Instrumented builds that prove the program under stress; both are off for the shipped program.
#
# KALVORN_SANITIZE: every target (program, toolkit, tests) is built with AddressSanitizer, which
# carries LeakSanitizer on Linux, and UndefinedBehaviorSanitizer, so that the same ctest suite runs
# instrumented. KALVORN_FUZZ: the libFuzzer targets under fuzz/, which need clang; they take the
# same sanitizers. Both together are one clang build that serves the tests and the fuzzers, which
# is how scripts/sanitize.sh and scripts/fuzz.sh share build/asan.
#
# Every undefined-behaviour finding halts the test, so CI fails on it instead of printing a note.
# float-cast-overflow is named on its own: GCC leaves it out of "undefined", and the model converts
# extended values to doubles and whole numbers where an out-of-range value would be undefined.
# _GLIBCXX_ASSERTIONS adds the standard library's bounds checks (string, string_view, array,
# vector), which see an index past the end even where it stays inside memory ASan deems valid;
# it leaves the library's ABI as it is.

option(KALVORN_SANITIZE "Build everything with AddressSanitizer, LeakSanitizer and UBSan" OFF)
option(KALVORN_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(KALVORN_SANITIZER_FLAGS
  -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=all
  -fno-omit-frame-pointer) # whole stacks in the reports

if(KALVORN_SANITIZE OR KALVORN_FUZZ)
  add_compile_options(${KALVORN_SANITIZER_FLAGS})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(${KALVORN_SANITIZER_FLAGS})
endif()

# What the model library and the fuzz targets get on top (fuzz/CMakeLists.txt and the model's
# target apply it). A floating division by zero is defined on IEEE hardware (so GCC leaves it out
# of "undefined"), but the model tests every divisor first: one that slipped through would report
# an overflow or nothing instead of the division fault, so in the model it is a finding too. The
# window code and Qt stay out of it. The coverage hooks guide libFuzzer; only the fuzz targets link
# libFuzzer's main, and elsewhere the sanitizer runtime's empty hooks take the calls.
set(KALVORN_FUZZ_INSTRUMENTATION -fsanitize=fuzzer-no-link -fsanitize=float-divide-by-zero)

if(KALVORN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KALVORN_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++.")
  endif()
  add_link_options(-fsanitize=float-divide-by-zero)
endif()
