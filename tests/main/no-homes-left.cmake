# Run with -DHOMES=<the build's test homes> -DSTOOD=<a file of the build's> -DWHEN=start|end
# (cmake -P), and -DSANDBOXES=<patterns of folders> in place of the sandboxes' own places (the
# self-test's). A program holds a lock on .test-program-runs in its home, and in each sandbox that
# it makes outside the build, while it runs (held_folder.hpp): a folder whose lock is held belongs
# to a program that still runs, beside this check, and is passed over; so is one whose file does
# not bear that name yet, which a program is making.
# At the start of a run: removes the homes that programs of earlier runs left, killed past their
# time or by the developer, and names each; notes in STOOD the homes whose programs still run.
# Removes and names the same way the sandboxes that such programs left in /var/cache, where the
# rows run as the superuser make them (qv-e2e-*, qv-steps-*, qv-her-home-*, qv-links-*): those of
# any build, since a build's programs may have ended with their clone, and never one that another
# run's program still holds.
# At the end: ends with an error that names each home that a program of this run left once it
# ended (what STOOD names is an earlier run's), and with nothing when none stands.
if(NOT DEFINED SANDBOXES)
  set(SANDBOXES /var/cache/qv-e2e-* /var/cache/qv-steps-* /var/cache/qv-her-home-* /var/cache/qv-links-*)
endif()

# The folders among FOLDERS whose programs have ended, into the variable named ENDED, the others
# into the one named RUNNING. The lock of each ended one is taken and held until this check ends:
# another run's check beside this one passes it over. (It is not let go: file(LOCK RELEASE) would
# make the file again once the folder is removed.)
function(tell_ended folders ended running)
  set(gone "")
  set(live "")
  foreach(folder IN LISTS folders)
    set(held 1)
    if(EXISTS "${folder}/.test-program-runs")
      file(LOCK "${folder}/.test-program-runs" GUARD PROCESS TIMEOUT 0 RESULT_VARIABLE held)
    endif()
    if(held STREQUAL "0")
      list(APPEND gone "${folder}")
    else()
      list(APPEND live "${folder}")
    endif()
  endforeach()
  set(${ended} "${gone}" PARENT_SCOPE)
  set(${running} "${live}" PARENT_SCOPE)
endfunction()

file(GLOB homes LIST_DIRECTORIES true "${HOMES}/*")
tell_ended("${homes}" left running)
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
  file(GLOB found LIST_DIRECTORIES true ${SANDBOXES})
  set(sandboxes "")
  foreach(folder IN LISTS found)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      list(APPEND sandboxes "${folder}")
    endif()
  endforeach()
  tell_ended("${sandboxes}" left running)
  foreach(sandbox IN LISTS left)
    # Only what lies on the sandbox's own file system: a mount inside it, should a killed row's
    # outlive its namespace, is not entered, and the sandbox stays.
    execute_process(COMMAND rm -rf --one-file-system -- "${sandbox}" OUTPUT_QUIET ERROR_QUIET)
    if(EXISTS "${sandbox}")
      message(WARNING "cannot remove the sandbox that a test program of an earlier run left: ${sandbox}")
    else()
      message("removed the sandbox that a test program of an earlier run left: ${sandbox}")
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
