# Runs the kalvorn-key program as a user would and checks its output and exit statuses.
# Usage: cmake -DKEY=path/to/kalvorn-key [-DEMULATOR=wine] -P KalvornKeyProgram.cmake
# EMULATOR runs a cross-built program; a Windows program's line ends are compared as newlines.

function(run_key expected_status expected_out expected_err)
  execute_process(COMMAND ${EMULATOR} ${KEY} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "kalvorn-key ${ARGN}: status ${status}, expected ${expected_status}\n${err}")
  endif()
  if(NOT out MATCHES "${expected_out}")
    message(FATAL_ERROR "kalvorn-key ${ARGN}: output\n${out}\ndoes not match\n${expected_out}")
  endif()
  if(NOT err MATCHES "${expected_err}")
    message(FATAL_ERROR "kalvorn-key ${ARGN}: error output\n${err}\ndoes not match\n${expected_err}")
  endif()
endfunction()

# The first Start of the initial settings, and ten rows under a header.
run_key(0 "^start +logged +radius_m[^\n]*end_ms\n +1 +2\\.77 mm +0\\.0013840000001611188 +0\\.29240064000144367 +0\\.017702056216544349 +6544 +29140 +22\\.596 +0\\.280393 +0\\.220497 +47076\n.*\n   10  3\\.36 mm [^\n]* 32292\n$" "^$")
run_key(0 "^start,logged,[^\n]*\n1,2\\.77 mm,[^\n]*\n2,2\\.81 mm,[^\n]*\n$" "^$" --csv --starts=2)
run_key(0 "^Usage: kalvorn-key" "^$" --help)
run_key(2 "^$" "^kalvorn-key: --distance: 5 is outside 10 to 100\n$" --distance 5)
run_key(2 "^$" "^kalvorn-key: --diameter: \"3,46\" is not a decimal number" --diameter 3,46)
run_key(2 "^$" "^kalvorn-key: unknown option \"--speed\"" --speed 1)
run_key(1 "^$" "^kalvorn-key: Start 1: Floating point division by zero\\.\n$" --option 7)
run_key(1 "^$" "^kalvorn-key: Start 1: Floating point overflow\\.\n$" --diameter 1e400)
