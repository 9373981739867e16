# Kalvorn as one HTML page for the browser: the program's WebAssembly and JavaScript inside a page
# that carries its fonts and allows itself nothing beyond them (no request, no other script).
#
#   1. src/toolkit/web/page.py shell: the page's template with the program's icon, the fonts
#      (cut down and renamed from the Liberation fonts with Debian's fonttools) and their licence;
#   2. emcc links Kalvorn into that page as one file (the wasm inside, as base64);
#   3. page.py policy: the module moved into a data block, followed by start.js, which starts its
#      compilation; the page's Content-Security-Policy, with the hashes of its two scripts and
#      its style sheet as they came out of the link.

set(KALVORN_FONT_DIR /usr/share/fonts/truetype/liberation2 CACHE PATH
  "The Liberation 2 fonts (Debian package fonts-liberation2)")
set(KALVORN_FONT_LICENCE /usr/share/doc/fonts-liberation2/copyright CACHE FILEPATH
  "The Liberation fonts' copyright file, with their licence")
find_program(KALVORN_PYFTSUBSET pyftsubset REQUIRED)
# The interpreter that has Debian's fontTools, not another one earlier on the path.
find_program(KALVORN_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT KALVORN_PYTHON)
  find_program(KALVORN_PYTHON NAMES python3 REQUIRED)
endif()

set(kalvorn_web ${PROJECT_SOURCE_DIR}/src/toolkit/web)
set(kalvorn_shell ${CMAKE_CURRENT_BINARY_DIR}/web/shell.html)
# fontTools dates the fonts it saves (their head table's modified time) by SOURCE_DATE_EPOCH where
# it is set, else by the clock: the build's epoch (cmake/Reproducible.cmake), for the same page
# from every build of a commit.
add_custom_command(OUTPUT ${kalvorn_shell}
  COMMAND ${KALVORN_DATED_STEP_ENV} ${KALVORN_PYTHON} ${kalvorn_web}/page.py shell ${kalvorn_web}/shell.html
    ${kalvorn_shell} ${KALVORN_FONT_DIR} ${KALVORN_FONT_LICENCE}
    ${PROJECT_SOURCE_DIR}/data/org.kalvorn.Kalvorn.svg ${CMAKE_CURRENT_BINARY_DIR}/web/fonts
  DEPENDS ${kalvorn_web}/page.py ${kalvorn_web}/shell.html
    ${PROJECT_SOURCE_DIR}/data/org.kalvorn.Kalvorn.svg ${KALVORN_SOURCE_DATE_EPOCH_FILE}
  COMMENT "The page's fonts, cut down from the Liberation fonts"
  VERBATIM)
add_custom_target(kalvorn_page_shell DEPENDS ${kalvorn_shell})
add_dependencies(Kalvorn kalvorn_page_shell)

set_target_properties(Kalvorn PROPERTIES SUFFIX .html
  LINK_DEPENDS "${kalvorn_shell};${kalvorn_web}/pre.js;${kalvorn_web}/start.js")
target_link_options(Kalvorn PRIVATE
  -O2
  "SHELL:--shell-file ${kalvorn_shell}"
  "SHELL:--pre-js ${kalvorn_web}/pre.js"
  -sSINGLE_FILE=1          # one file: it opens from file:// as from a server
  -sMINIFY_HTML=0          # the policy's hashes are taken from the page as linked
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1) # the log grows with every fall
add_custom_command(TARGET Kalvorn POST_BUILD
  COMMAND ${KALVORN_PYTHON} ${kalvorn_web}/page.py policy $<TARGET_FILE:Kalvorn>
    ${kalvorn_web}/start.js
  VERBATIM)
