# The fall model computes its intermediates with a 64-bit significand and relies on the compiler
# honouring the order and the rounding of every operation as written. It finds its faults by
# testing divisors and results before it uses them, never from the floating-point exception flags,
# and the program never leaves the default rounding mode; so no flag needs -frounding-math, which
# would only keep the compiler from folding constants that fold to the same value.
# MSVC's long double is the 64-bit double, so the model's digits cannot come out right there: stop
# before anything is built. On Windows, build with mingw-w64 (scripts/windows.sh).
if(MSVC)
  message(FATAL_ERROR "Kalvorn cannot be built with MSVC: its long double has no 64-bit significand. "
                      "Build for Windows with mingw-w64 (bash scripts/windows.sh).")
endif()
# Where long double is the x87 format the model computes in it; elsewhere (WebAssembly, whose long
# double is binary128) in src/model/Extended.h's exact emulation of it. The option forces the
# emulation on x86 too, so that the whole model test suite runs against it natively.
option(KALVORN_SOFT_EXTENDED "Compute the model in the emulated extended type even where long double is x87's" OFF)
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
  #include <cfloat>
  static_assert(LDBL_MANT_DIG == 64, \"long double must have a 64-bit significand\");
  int main() { return 0; }" KALVORN_HAS_X87_LONG_DOUBLE)
if(NOT KALVORN_HAS_X87_LONG_DOUBLE AND NOT EMSCRIPTEN)
  message(FATAL_ERROR "Kalvorn needs a long double with a 64-bit significand (x86-64 with GCC, Clang or mingw-w64), "
                      "or the emulation of one that the WebAssembly build uses.")
endif()

add_library(kalvorn_numerics INTERFACE)
target_compile_options(kalvorn_numerics INTERFACE
  -fno-fast-math           # no reassociation, no assumption that values are finite
  -ffp-contract=off)       # no fused multiply-add: every product is rounded as written
if(KALVORN_SOFT_EXTENDED)
  target_compile_definitions(kalvorn_numerics INTERFACE KALVORN_SOFT_EXTENDED)
endif()
