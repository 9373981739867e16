# Windows only: the version information in both programs and the Windows Installer package
# (target `msi`, built with wixl: build/windows/Kalvorn-<version>-x64.msi), all from project()'s
# version. The publisher and the copyright line are the licence's.
if(PROJECT_VERSION_TWEAK OR NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  # Windows Installer compares three fields only: a fourth would make two releases one version.
  message(FATAL_ERROR "The Windows package needs a version of three fields, not ${PROJECT_VERSION}")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright \\(c\\) [0-9]+ .+$")
if(NOT copyright_line MATCHES "^Copyright \\(c\\) [0-9]+ (.+)$")
  message(FATAL_ERROR "LICENSE holds no line \"Copyright (c) YEAR NAME\" for the Windows programs")
endif()
set(KALVORN_PUBLISHER "${CMAKE_MATCH_1}")
set(KALVORN_COPYRIGHT "${copyright_line}")

# VERSIONINFO: four numbers, the last always 0.
enable_language(RC)
set(KALVORN_FILE_VERSION ${PROJECT_VERSION}.0)
string(REPLACE "." "," KALVORN_VERSION_COMMAS "${KALVORN_FILE_VERSION}")
function(kalvorn_version_info target file_name description)
  set(KALVORN_FILE_NAME "${file_name}")
  set(KALVORN_FILE_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/generated/windows/${file_name}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/windows/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
kalvorn_version_info(kalvorn-key kalvorn-key "Kalvorn answer key for instructors")
if(NOT KALVORN_BUILD_GUI)
  return()
endif()
kalvorn_version_info(Kalvorn Kalvorn "Kalvorn falling-ball viscometer")

find_program(KALVORN_WIXL wixl)
find_program(KALVORN_MSIBUILD msibuild)
if(NOT KALVORN_WIXL OR NOT KALVORN_MSIBUILD)
  message(STATUS "No wixl or msibuild (Debian packages wixl, msitools): no Windows Installer package")
  return()
endif()

set(KALVORN_MSI_UPGRADE_CODE 1857ADD7-2097-408E-9E01-E6A8D94CA22B)

# The package's dates: wixl stamps the summary information's Created and Last saved with the
# clock and the cabinet's files with their modification times. The files are dated
# KALVORN_SOURCE_DATE_EPOCH, and under faketime (Debian package faketime) the clock stands there.
find_program(KALVORN_FAKETIME faketime)
set(KALVORN_MSI_CLOCK)
set(KALVORN_MSI_DATED)
if(KALVORN_SOURCE_DATE_EPOCH STREQUAL "" OR NOT KALVORN_FAKETIME)
  message(STATUS "No SOURCE_DATE_EPOCH or no faketime: the Windows Installer package carries the time it is built at")
else()
  # The epoch as a UTC date, the form of a standing clock for faketime.
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${KALVORN_SOURCE_DATE_EPOCH})
  string(TIMESTAMP stamp "%Y-%m-%d %H:%M:%S" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  set(KALVORN_MSI_CLOCK ${CMAKE_COMMAND} -E env TZ=UTC ${KALVORN_FAKETIME} -f ${stamp})
  set(KALVORN_MSI_DATED ON)
endif()

set(KALVORN_ICON ${PROJECT_SOURCE_DIR}/src/toolkit/win32/Kalvorn.ico)

# Makes TARGET, the package of this build's programs under VERSION, in DIR, from what it puts
# together in WORK.
function(kalvorn_msi target version dir work)
  set(KALVORN_MSI_VERSION ${version})
  set(KALVORN_MSI_DESCRIPTION "Kalvorn ${version}, the falling-ball viscometer")
  # One product code per version, the same in every build of it: two builds of one version are
  # one product to Windows Installer, not two entries that no upgrade removes.
  string(UUID KALVORN_MSI_PRODUCT_CODE NAMESPACE ${KALVORN_MSI_UPGRADE_CODE}
         NAME "Kalvorn ${version} x64" TYPE SHA1 UPPER)
  # The package code names one package file: wixl draws a random one and has no way to be given
  # one; msibuild sets it, with the summary's subject, author and template as wixl wrote them.
  # From the version and the epoch, so that every build of a commit makes the same file.
  set(package_steps)
  if(KALVORN_MSI_DATED)
    string(UUID package_code NAMESPACE ${KALVORN_MSI_UPGRADE_CODE}
           NAME "Kalvorn ${version} x64 package ${KALVORN_SOURCE_DATE_EPOCH}" TYPE SHA1 UPPER)
    set(package_steps
      COMMAND touch -d @${KALVORN_SOURCE_DATE_EPOCH} Kalvorn.exe kalvorn-key.exe LICENSE.txt
      COMMAND ${KALVORN_MSI_CLOCK} ${KALVORN_WIXL} --arch x64 --output Kalvorn.msi Kalvorn.wxs
      COMMAND ${KALVORN_MSI_CLOCK} ${KALVORN_MSIBUILD} Kalvorn.msi
        -s ${KALVORN_MSI_DESCRIPTION} ${KALVORN_PUBLISHER} x64$<SEMICOLON>1033 {${package_code}})
  else()
    set(package_steps COMMAND ${KALVORN_WIXL} --arch x64 --output Kalvorn.msi Kalvorn.wxs)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/windows/Kalvorn.wxs.in ${work}/Kalvorn.wxs @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${work}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${KALVORN_ICON} ${work}/Kalvorn.ico COPYONLY)
  set(msi ${dir}/Kalvorn-${version}-x64.msi)
  # wixl leaves the File table's versions empty, which makes the programs unversioned files with
  # a hash to Windows Installer: their version (from VERSIONINFO) and language are written in
  # and their hashes taken out. One row a statement: this msibuild's DELETE of several rows at
  # once takes out the wrong ones.
  set(versioned_files)
  foreach(file Kalvorn.exe kalvorn_key.exe)
    list(APPEND versioned_files
      -q "UPDATE `File` SET `Version` = '${KALVORN_FILE_VERSION}', `Language` = '1033' WHERE `File` = '${file}'"
      -q "DELETE FROM `MsiFileHash` WHERE `File_` = '${file}'")
  endforeach()
  # The programs without their debugging information, as in the zip (strip stamps their PE
  # headers with SOURCE_DATE_EPOCH, else with the clock). This wixl finds files by their names in
  # its working folder only. The package gets its name when it is whole.
  add_custom_command(OUTPUT ${msi}
    COMMAND ${KALVORN_DATED_STEP_ENV} ${CMAKE_STRIP} -o Kalvorn.exe $<TARGET_FILE:Kalvorn>
    COMMAND ${KALVORN_DATED_STEP_ENV} ${CMAKE_STRIP} -o kalvorn-key.exe $<TARGET_FILE:kalvorn-key>
    ${package_steps}
    COMMAND ${KALVORN_MSI_CLOCK} ${KALVORN_MSIBUILD} Kalvorn.msi ${versioned_files}
    COMMAND ${CMAKE_COMMAND} -E rename Kalvorn.msi ${msi}
    DEPENDS Kalvorn kalvorn-key ${work}/Kalvorn.wxs ${work}/LICENSE.txt ${work}/Kalvorn.ico
      ${KALVORN_SOURCE_DATE_EPOCH_FILE}
    WORKING_DIRECTORY ${work}
    COMMENT "Windows Installer package ${msi}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${msi})
endfunction()

kalvorn_msi(msi ${PROJECT_VERSION} ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/msi)

# The upgrade test's second package: the same programs under the next patch version, so that one
# build shows an install over an older version (scripts/windows-msi.sh). Not part of `all`; a
# target and not a cache setting, so that the test leaves the build folder's configuration as it
# was.
math(EXPR upgrade_test_patch "${PROJECT_VERSION_PATCH} + 1")
kalvorn_msi(msi-upgrade-test ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${upgrade_test_patch}
            ${CMAKE_BINARY_DIR}/msi-upgrade-test ${CMAKE_BINARY_DIR}/msi-upgrade-test)
# Build folders where the test set the higher version in the cache: the setting is gone.
unset(KALVORN_MSI_UPGRADE_TEST_VERSION CACHE)
