# The page runner's own ends, each checked on the harness program (cmake -P):
#   the program's exit status is the runner's;
#   an exception or a rejected promise that the page does not catch fails the run, also when the
#   program passed.
#   cmake -DNODE=... -DRUNNER=.../run-page.mjs -DPAGE=.../web_harness_tests.html -P ExpectExit.cmake
foreach(variable NODE RUNNER PAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ExpectExit.cmake needs -D${variable}=...")
  endif()
endforeach()

function(expect_exit name expected)
  execute_process(COMMAND ${NODE} ${RUNNER} ${PAGE} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected)
    message(FATAL_ERROR "${name}: the runner ended with ${status}, expected ${expected}\n${out}\n${err}")
  endif()
  message(STATUS "${name}: ${status} as expected")
  set(last_output "${out}${err}" PARENT_SCOPE)
endfunction()

expect_exit("the program's exit status" 3 --gtest_filter=Harness.WaitsLetThePagesTimersRun --exit-status=3)
if(NOT last_output MATCHES "\\[  PASSED  \\] 1 test")
  message(FATAL_ERROR "the program's output did not come through:\n${last_output}")
endif()
expect_exit("an exception in the page" 1 --gtest_filter=PageError.ThrownOutsideTheProgram)
if(NOT last_output MATCHES "thrown by the page")
  message(FATAL_ERROR "the page's error was not shown:\n${last_output}")
endif()
expect_exit("a rejected promise in the page" 1 --gtest_filter=PageError.RejectedOutsideTheProgram)
if(NOT last_output MATCHES "rejected by the page")
  message(FATAL_ERROR "the page's rejection was not shown:\n${last_output}")
endif()
