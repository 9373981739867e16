# Builds of one commit give the same bytes wherever and whenever they run (scripts/reproducible.sh
# proves it for what we ship):
#
#   - every date a build writes (the Windows Installer package's, the page's fonts') is
#     KALVORN_SOURCE_DATE_EPOCH: the environment's SOURCE_DATE_EPOCH where it is set (dpkg sets it
#     from debian/changelog), else the time of the commit the source folder is checked out at;
#   - no path of the source folder goes into an object: __FILE__ and debug information name the
#     files relative to it.
#
# The epoch is taken again at every configuration (the scripts configure before every build) and
# kept in ${KALVORN_SOURCE_DATE_EPOCH_FILE}, which the dated outputs depend on: a new commit's
# time rebuilds them.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KALVORN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(KALVORN_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(Git_FOUND)
    # Only a checkout of this project: a copy of the source inside some other repository (the
    # Debian package's build copy in build/deb/) is not at that repository's commit.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" source)
      if(top STREQUAL source)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
          OUTPUT_VARIABLE KALVORN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      endif()
    endif()
  endif()
endif()
if(KALVORN_SOURCE_DATE_EPOCH STREQUAL "")
  message(STATUS "No SOURCE_DATE_EPOCH and no git checkout: the packages carry this build's time")
elseif(NOT KALVORN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${KALVORN_SOURCE_DATE_EPOCH}\", not a number of seconds")
endif()
set(KALVORN_SOURCE_DATE_EPOCH_FILE ${PROJECT_BINARY_DIR}/generated/source-date-epoch)
# Written only when it changes, so that the same epoch rebuilds nothing.
file(CONFIGURE OUTPUT ${KALVORN_SOURCE_DATE_EPOCH_FILE} CONTENT "${KALVORN_SOURCE_DATE_EPOCH}\n")

# The environment a dated step runs in: the epoch, where there is one, for the tools that read it.
if(KALVORN_SOURCE_DATE_EPOCH STREQUAL "")
  set(KALVORN_DATED_STEP_ENV ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH)
else()
  set(KALVORN_DATED_STEP_ENV ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KALVORN_SOURCE_DATE_EPOCH})
endif()

# The build folder usually lies inside the source folder and then moves with it; one outside is
# named by its own prefix. (GCC takes the last matching map first, so the inner folder goes last.)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
file(RELATIVE_PATH binary_in_source ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
if(binary_in_source MATCHES "^\\.\\./" OR IS_ABSOLUTE "${binary_in_source}")
  add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=./build)
endif()
