# Runs the kalvorn-key program as a user would and checks its output and exit statuses, and its
# table for a spreadsheet in a Slovak and an English region, to standard output and to a file.
# Usage: cmake -DKEY=path/to/kalvorn-key -DVERSION=x.y.z -DLOCALES=folder -DWORK=folder
#              [-DEMULATOR=wine] -P KalvornKeyProgram.cmake
# LOCALES holds sk_SK.UTF-8 and en_US.UTF-8 (MakeLocales.cmake); EMULATOR runs a cross-built
# program, whose line ends are CR LF.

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
string(REPLACE "." "\\." version "${VERSION}")
run_key(0 "^kalvorn-key \\(Kalvorn\\) ${version}\n$" "^$" --version)
run_key(0 "^start,[^\n]*\n1,2\\.77 mm,[^\n]*\n$" "^$" --csv --starts 1 --)
run_key(2 "^$" "^kalvorn-key: unexpected argument \"--help\" after \"--\"" -- --help)
run_key(2 "^$" "^kalvorn-key: --distance: 5 is outside 10 to 100\n$" --distance 5)
run_key(2 "^$" "^kalvorn-key: --diameter: \"3,46\" is not a decimal number" --diameter 3,46)
run_key(2 "^$" "^kalvorn-key: unknown option \"--speed\"" --speed 1)
# The process's status for a fault of the model; key_tests holds the table of faults.
run_key(1 "^$" "^kalvorn-key: Start 1: Floating point division by zero\\.\n$" --option 7)

# The regions: each run's standard output kept byte for byte in a file of its own.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run_in_region locale name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LOCPATH=${LOCALES} LC_ALL=${locale}
            ${EMULATOR} ${KEY} --starts 2 ${ARGN}
    RESULT_VARIABLE status OUTPUT_FILE ${WORK}/${name} ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "LC_ALL=${locale} kalvorn-key ${ARGN}: status ${status}\n${err}")
  endif()
endfunction()

function(expect_same a b what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${a} ${WORK}/${b}
    RESULT_VARIABLE differs)
  if(differs)
    file(READ ${WORK}/${a} text_a)
    file(READ ${WORK}/${b} text_b)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ:\n${text_a}\n---\n${text_b}")
  endif()
endfunction()

# The spreadsheet's first data row in each region, after the byte-order mark and the header.
set(sk_locale sk_SK.UTF-8)
set(sk_separator "[;]")
set(sk_row "1[;]2,77 mm[;]0,0013840000001611188[;]0,29240064000144367[;]0,017702056216544349[;]6544[;]29140[;]22,596[;]0,280393[;]0,220497[;]47076")
set(en_locale en_US.UTF-8)
set(en_separator ",")
set(en_row "1,2\\.77 mm,0\\.0013840000001611188,0\\.29240064000144367,0\\.017702056216544349,6544,29140,22\\.596,0\\.280393,0\\.220497,47076")
foreach(name sk en)
  set(locale ${${name}_locale})
  run_in_region(${locale} ${name}.stdout --spreadsheet)
  run_in_region(${locale} ${name}.csv --csv)
  run_in_region(${locale} ${name}.aligned)
  # --output and -o, each to a file that already holds something.
  file(WRITE ${WORK}/${name}.file "an older file, longer than the table is not\n")
  run_in_region(${locale} ${name}.file.stdout --spreadsheet --output ${WORK}/${name}.file)
  file(WRITE ${WORK}/${name}.o.csv "older\n")
  run_in_region(${locale} ${name}.o.csv.stdout --csv -o ${WORK}/${name}.o.csv)
  # A file name with letters of several scripts, which no single Windows code page holds.
  run_in_region(${locale} ${name}.named.stdout --spreadsheet -o "${WORK}/kľúč η ж ${name}.csv")

  file(READ ${WORK}/${name}.stdout hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  string(REGEX MATCHALL " 0a" line_ends " ${bytes}")
  string(REGEX MATCHALL " 0d 0a" crlf_ends " ${bytes}")
  list(LENGTH line_ends lines)
  list(LENGTH crlf_ends crlf_lines)
  if(NOT bytes MATCHES "^ef bb bf " OR NOT lines EQUAL 3 OR NOT crlf_lines EQUAL 3)
    message(FATAL_ERROR "LC_ALL=${locale} kalvorn-key --spreadsheet is not a byte-order mark "
                        "and three lines ending in CR LF: ${bytes}")
  endif()
  # The text without its mark and its CRs.
  file(READ ${WORK}/${name}.stdout text OFFSET 3)
  string(REPLACE "\r" "" text "${text}")
  if(NOT text MATCHES "^start${${name}_separator}logged${${name}_separator}[^\n]*\n${${name}_row}\n2${${name}_separator}[^\n]*\n$")
    message(FATAL_ERROR "LC_ALL=${locale} kalvorn-key --spreadsheet:\n${text}")
  endif()
  expect_same(${name}.stdout ${name}.file "--output writes what standard output shows")
  expect_same(${name}.csv ${name}.o.csv "-o writes what standard output shows")
  expect_same(${name}.stdout "kľúč η ж ${name}.csv" "-o writes a file of any name")
  file(SIZE ${WORK}/${name}.file.stdout written)
  if(NOT written EQUAL 0)
    message(FATAL_ERROR "LC_ALL=${locale} kalvorn-key --output: something on standard output")
  endif()
endforeach()
# --csv and the aligned table are the same in every region, with the system's line ends.
expect_same(sk.csv en.csv "--csv")
expect_same(sk.aligned en.aligned "the aligned table")
file(READ ${WORK}/en.csv hex HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
string(REGEX MATCHALL " 0a" line_ends " ${bytes}")
string(REGEX MATCHALL " 0d 0a" crlf_ends " ${bytes}")
list(LENGTH line_ends lines)
list(LENGTH crlf_ends crlf_lines)
if(EMULATOR)
  set(expected_crlf 3)
else()
  set(expected_crlf 0)
endif()
file(READ ${WORK}/en.csv text)
string(REPLACE "\r" "" text "${text}")
if(NOT lines EQUAL 3 OR NOT crlf_lines EQUAL expected_crlf
   OR NOT text MATCHES "^start,logged,[^\n]*\n1,2\\.77 mm,0\\.0013840000001611188,[^\n]*\n2,[^\n]*\n$")
  message(FATAL_ERROR "kalvorn-key --csv in a region (${crlf_lines} of ${lines} lines end in CR LF):\n${text}")
endif()

# -o never loses the file it replaces. Whatever fails, the old file stays as it was, byte for byte,
# and nothing is left beside it: the new file's name begins with a dot and the file's name.
function(expect_nothing_beside name)
  file(GLOB left LIST_DIRECTORIES true "${WORK}/.${name}*")
  if(left)
    message(FATAL_ERROR "kalvorn-key -o ${name} left ${left}")
  endif()
endfunction()
# A folder in the file's place, which the new file cannot replace.
file(MAKE_DIRECTORY ${WORK}/folder.csv)
file(WRITE ${WORK}/folder.csv/kept "kept\n")
run_key(1 "^$" "^kalvorn-key: cannot replace \"[^\n]*folder\\.csv\": [^\n]+\n$"
        --csv -o ${WORK}/folder.csv)
file(READ ${WORK}/folder.csv/kept kept)
if(NOT kept STREQUAL "kept\n")
  message(FATAL_ERROR "kalvorn-key -o folder.csv changed what the folder holds: ${kept}")
endif()
expect_nothing_beside(folder.csv)
# A write that fails half-way: a limit on the size of files a process may write, far below the
# table's, as a full disk would; with the limit's signal ignored, and with it left as the kernel
# has it, which would end the process. (Wine's own files would meet the limit first.)
if(NOT EMULATOR)
  foreach(signal "trap '' XFSZ; " "")
    file(WRITE ${WORK}/limited.csv "an older key, whole\r\nto the last byte\n")
    file(COPY_FILE ${WORK}/limited.csv ${WORK}/limited.old)
    execute_process(
      COMMAND sh -c "${signal}ulimit -f 1 && exec \"$0\" \"$@\"" ${KEY} --starts 1000
              -o ${WORK}/limited.csv
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 1 OR NOT out STREQUAL ""
       OR NOT err MATCHES "^kalvorn-key: \"[^\n]*limited\\.csv\" could not be written completely: [^\n]+\n$")
      message(FATAL_ERROR "kalvorn-key -o beyond the file size limit (${signal}): status ${status}\n${out}\n${err}")
    endif()
    expect_same(limited.old limited.csv "-o beyond the file size limit keeps the old file")
    expect_nothing_beside(limited.csv)
  endforeach()
endif()
