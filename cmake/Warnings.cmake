# One interface target carries the project's warning flags, each with the reason we keep it.
add_library(kalvorn_warnings INTERFACE)
target_compile_options(kalvorn_warnings INTERFACE
  -Wall -Wextra            # the common mistakes
  -Wpedantic               # stay within standard C++
  -Wshadow                 # a local hiding a member or an outer name is nearly always a slip
  -Wconversion             # pixels, milliseconds and doubles meet here: every narrowing is deliberate
  -Wold-style-cast         # casts we write should say which kind they are
  -Wnon-virtual-dtor       # toolkit classes are deleted through their bases
  -Woverloaded-virtual     # a hidden virtual overload is a silent wrong call
  $<$<BOOL:${KALVORN_WERROR}>:-Werror>)
