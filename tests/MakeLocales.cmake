# Makes the Slovak and English (US) UTF-8 locales in a folder of the build, for programs run with
# LOCPATH pointing there: the tests need no locale installed on the system.
# Usage: cmake -DLOCALES=folder -P MakeLocales.cmake
foreach(locale sk_SK en_US)
  if(NOT EXISTS ${LOCALES}/${locale}.UTF-8/LC_NUMERIC)
    file(MAKE_DIRECTORY ${LOCALES})
    execute_process(COMMAND localedef -i ${locale} -f UTF-8 ${LOCALES}/${locale}.UTF-8
      RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT EXISTS ${LOCALES}/${locale}.UTF-8/LC_NUMERIC)
      message(FATAL_ERROR "localedef made no ${locale}.UTF-8 (status ${status}; Debian's package "
                          "locales holds its sources):\n${err}")
    endif()
  endif()
endforeach()
