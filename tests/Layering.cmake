# The layers as the build keeps them, read from the build's compile commands:
#   - the toolkit core's files are compiled with no window system's include path and no include
#     root that reaches a back end;
#   - the program's files (Kalvorn, Main, Data) likewise;
#   - no such file includes a window system's header, at any depth (a system header such as
#     <windows.h> sits on the compiler's own path, which no include path keeps out): read from the
#     compiler's list of each file's dependencies;
#   - and so a program file or a core file that includes a Qt header or a back end's header does
#     not compile: checked by compiling such a file with a real core file's and program file's
#     command.
# Usage: cmake -DCOMMANDS=build/compile_commands.json -DSOURCE=<source root> -DPROBE_DIR=<dir>
#        -P Layering.cmake

file(READ "${COMMANDS}" commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(checked_core 0)
set(checked_program 0)
set(probed_flags)
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  string(JSON command GET "${commands}" ${i} command)
  file(RELATIVE_PATH relative "${SOURCE}" "${file}")
  if(relative MATCHES "^src/toolkit/core/")
    set(layer "toolkit core")
    math(EXPR checked_core "${checked_core} + 1")
  elseif(relative MATCHES "^src/(Kalvorn|Main|Data)\\.cpp$")
    set(layer "program")
    math(EXPR checked_program "${checked_program} + 1")
  else()
    continue()
  endif()
  string(JSON directory GET "${commands}" ${i} directory)
  # A response file (MinGW's include paths come in one) is read in place of its name.
  separate_arguments(given UNIX_COMMAND "${command}")
  set(arguments)
  foreach(argument IN LISTS given)
    if(argument MATCHES "^@(.*)$")
      get_filename_component(response "${CMAKE_MATCH_1}" ABSOLUTE BASE_DIR "${directory}")
      file(READ "${response}" content)
      separate_arguments(inside UNIX_COMMAND "${content}")
      list(APPEND arguments ${inside})
    else()
      list(APPEND arguments "${argument}")
    endif()
  endforeach()
  foreach(argument IN LISTS arguments)
    if(argument MATCHES "^-(I|isystem)(.*)$")
      get_filename_component(dir "${CMAKE_MATCH_2}" ABSOLUTE BASE_DIR "${directory}")
      if(dir MATCHES "[Qq]t6?(/|$)|/Qt[A-Z]")
        message(FATAL_ERROR "${relative} (${layer}) is compiled with Qt's include path ${dir}")
      endif()
      # An include root that holds a back end's folder, at any depth below it.
      foreach(backend qt win32 web)
        string(FIND "${SOURCE}/src/toolkit/${backend}/" "${dir}/" at)
        if(at EQUAL 0)
          message(FATAL_ERROR "${relative} (${layer}) has the include root ${dir}, which "
                              "reaches the back end src/toolkit/${backend}")
        endif()
      endforeach()
    endif()
  endforeach()

  # The file's own command without its output, source and dependency-file arguments.
  set(base_arguments)
  set(skip_next FALSE)
  foreach(argument IN LISTS arguments)
    if(skip_next)
      set(skip_next FALSE)
      continue()
    endif()
    if(argument STREQUAL "-o" OR argument STREQUAL "-c")
      set(skip_next TRUE)
      continue()
    endif()
    if(argument MATCHES "^-M")
      continue()
    endif()
    list(APPEND base_arguments "${argument}")
  endforeach()
  list(GET base_arguments 0 compiler)
  list(SUBLIST base_arguments 1 -1 flags)

  # What the file includes, at any depth: no window system's header. A system header such as
  # <windows.h> is on the compiler's own path, where no include path keeps it out; this finds it.
  execute_process(COMMAND "${compiler}" ${flags} -M "${file}"
    WORKING_DIRECTORY "${directory}" RESULT_VARIABLE status OUTPUT_VARIABLE depends
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${relative}: its dependencies could not be listed:\n${err}")
  endif()
  string(TOLOWER "${depends}" depends)
  foreach(system "/windows\\.h" "/qt[a-z0-9]*/" "/x11/" "/wayland" "/include/emscripten/"
                 "/toolkit/web/")
    if(depends MATCHES "${system}")
      message(FATAL_ERROR "${relative} (${layer}) includes a window system's header "
                          "(${system}):\n${depends}")
    endif()
  endforeach()

  # The same command on a file that reaches for what its layer must not see: once for each set of
  # flags, which the files of a layer share (each compiler start costs, most of all Emscripten's).
  string(SHA1 flags_key "${flags}")
  list(FIND probed_flags "${flags_key}" probed)
  if(probed GREATER_EQUAL 0)
    continue()
  endif()
  list(APPEND probed_flags "${flags_key}")
  foreach(header "<QWidget>" "\"toolkit/qt/QtAccess.h\"" "\"qt/QtAccess.h\"" "\"QtAccess.h\""
                 "\"toolkit/win32/FormWindow.h\"" "\"win32/FormWindow.h\""
                 "\"toolkit/web/Elements.h\"" "\"web/Elements.h\"" "\"Elements.h\"")
    set(probe "${PROBE_DIR}/layering_probe.cpp")
    file(WRITE "${probe}" "#include ${header}\n")
    execute_process(COMMAND "${compiler}" ${flags} -fsyntax-only "${probe}"
      WORKING_DIRECTORY "${directory}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
    if(status EQUAL 0)
      message(FATAL_ERROR "${relative} (${layer}): a file of its layer can include ${header}")
    endif()
    # GCC's words and clang's.
    if(NOT err MATCHES "No such file or directory|file not found")
      message(FATAL_ERROR "${relative} (${layer}): the probe for ${header} failed for another "
                          "reason than a missing header:\n${err}")
    endif()
  endforeach()
endforeach()

if(checked_core EQUAL 0 OR checked_program EQUAL 0)
  message(FATAL_ERROR "The compile commands hold ${checked_core} core files and "
                      "${checked_program} program files: nothing to check")
endif()
message(STATUS "${checked_core} core files and ${checked_program} program files checked")
