# Run with -DHOMES=<the build's test homes> (cmake -P): ends with an error that names each home
# that a test program left there once it ended, and with nothing when none stands. A program
# holds a lock on .test-program-runs in its home while it runs (run_tests.cpp): a home whose lock
# is held belongs to a program that still runs, beside this check, and is passed over.
file(GLOB homes LIST_DIRECTORIES true "${HOMES}/*")
set(left "")
foreach(home IN LISTS homes)
  file(LOCK "${home}/.test-program-runs" GUARD PROCESS TIMEOUT 0 RESULT_VARIABLE held)
  if(held STREQUAL "0")
    list(APPEND left "${home}")
    file(LOCK "${home}/.test-program-runs" RELEASE)
  endif()
endforeach()
if(left)
  list(JOIN left "\n  " named)
  message(FATAL_ERROR "test programs left their homes:\n  ${named}")
endif()
