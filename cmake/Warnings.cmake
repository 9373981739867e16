# One interface target carries the project's warning flags, each with the reason we keep it.
add_library(kalvorn_warnings INTERFACE)
target_compile_options(kalvorn_warnings INTERFACE
  -Wall -Wextra            # the common mistakes
  -Wpedantic               # stay within standard C++
  -Wshadow                 # a local hiding a member or an outer name is nearly always a slip
  -Wconversion             # pixels, milliseconds and doubles meet here: every narrowing is deliberate
  -Wsign-conversion        # a negative count or index turned into a huge unsigned one is a slip
  -Wdouble-promotion       # the model's precision is chosen step by step: no silent widening of floats
  -Wnull-dereference       # paths the optimiser proves to dereference null are bugs
  $<$<CXX_COMPILER_ID:GNU>:-Wuseless-cast> # a cast to the type a value already has hides intent (GCC only)
  -Wold-style-cast         # casts we write should say which kind they are
  -Wnon-virtual-dtor       # toolkit classes are deleted through their bases
  -Woverloaded-virtual     # a hidden virtual overload is a silent wrong call
  $<$<BOOL:${KALVORN_WERROR}>:-Werror>)
