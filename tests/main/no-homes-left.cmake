# Run with -DHOMES=<the build's test homes> -DSTOOD=<a file of the build's> -DWHEN=start|end
# (cmake -P). A program holds a lock on .test-program-runs in its home while it runs
# (run_tests.cpp): a home whose lock is held belongs to a program that still runs, beside this
# check, and is passed over.
# At the start of a run: removes the homes that programs of earlier runs left, killed past their
# time or by the developer, and names each; notes in STOOD the homes whose programs still run.
# At the end: ends with an error that names each home that a program of this run left once it
# ended (what STOOD names is an earlier run's), and with nothing when none stands.
file(GLOB homes LIST_DIRECTORIES true "${HOMES}/*")
set(left "")
set(running "")
foreach(home IN LISTS homes)
  file(LOCK "${home}/.test-program-runs" GUARD PROCESS TIMEOUT 0 RESULT_VARIABLE held)
  if(held STREQUAL "0")
    list(APPEND left "${home}")
    file(LOCK "${home}/.test-program-runs" RELEASE)
  else()
    list(APPEND running "${home}")
  endif()
endforeach()
if(WHEN STREQUAL "start")
  file(WRITE "${STOOD}" "${running}")
  foreach(home IN LISTS left)
    # A test may have left a folder read-only.
    file(CHMOD_RECURSE "${home}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    file(REMOVE_RECURSE "${home}")
    if(EXISTS "${home}")
      message(WARNING "cannot remove the home that a test program of an earlier run left: ${home}")
    else()
      message("removed the home that a test program of an earlier run left: ${home}")
    endif()
  endforeach()
  return()
endif()
if(EXISTS "${STOOD}")
  file(READ "${STOOD}" earlier)
  list(REMOVE_ITEM left ${earlier})
endif()
if(left)
  list(JOIN left "\n  " named)
  message(FATAL_ERROR "test programs left their homes:\n  ${named}")
endif()
