# Instrumented builds that prove the program under stress; both are off for the shipped program.
#
# KALVORN_SANITIZE: every target (program, toolkit, tests) is built with AddressSanitizer, which
# carries LeakSanitizer on Linux, and UndefinedBehaviorSanitizer, so that the same ctest suite runs
# instrumented. KALVORN_FUZZ: the libFuzzer targets under fuzz/, which need clang.
#
# Every undefined-behaviour finding halts the test, so CI fails on it instead of printing a note.
# float-cast-overflow is named on its own: GCC leaves it out of "undefined", and the model converts
# extended values to doubles and whole numbers where an out-of-range value would be undefined.
# _GLIBCXX_ASSERTIONS adds the standard library's bounds checks (string, string_view, array,
# vector), which see an index past the end even where it stays inside memory ASan deems valid;
# it leaves the library's ABI as it is.

option(KALVORN_SANITIZE "Build everything with AddressSanitizer, LeakSanitizer and UBSan" OFF)
option(KALVORN_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(KALVORN_SANITIZE AND KALVORN_FUZZ)
  message(FATAL_ERROR "KALVORN_SANITIZE and KALVORN_FUZZ are separate builds: use one build directory for each.")
endif()

set(KALVORN_SANITIZER_FLAGS
  -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=all
  -fno-omit-frame-pointer) # whole stacks in the reports

if(KALVORN_SANITIZE)
  add_compile_options(${KALVORN_SANITIZER_FLAGS})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(${KALVORN_SANITIZER_FLAGS})
endif()

if(KALVORN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KALVORN_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++.")
  endif()
  # A floating division by zero is defined on IEEE hardware (so GCC leaves it out of "undefined"
  # and the whole-program build does not check it), but the model tests every divisor first: one
  # that slipped through would report an overflow or nothing instead of the division fault, so in
  # the fuzz build, which holds only the model and the number rules, it is a finding too.
  # The code under test gets the coverage hooks; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link ${KALVORN_SANITIZER_FLAGS}
                      -fsanitize=float-divide-by-zero)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(${KALVORN_SANITIZER_FLAGS} -fsanitize=float-divide-by-zero)
endif()
