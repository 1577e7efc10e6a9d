# The self-test of no-homes-left.cmake (cmake -P, with -DCHECK=<it> -DSCRATCH=<a folder of the
# build's>): on scratch homes and sandboxes, some held as a running program holds them (this
# process holds their locks), some left by a program that ended, one being made (its file does not
# bear its name yet), a link at a sandbox's name, it runs the check's start and end as a run of the suite does and fails
# naming each thing that the check did not do. As the superuser, it also tries a sandbox that holds
# a mount, in a mount namespace of its own.
string(RANDOM LENGTH 8 run)
set(scratch "${SCRATCH}/no-homes-left-test-${run}")
set(homes "${scratch}/homes")
set(cache "${scratch}/cache")
set(failures "")

function(make folder lock)
  file(MAKE_DIRECTORY "${folder}/Applications/Quorvel.app")
  if(lock STREQUAL "held" OR lock STREQUAL "left")
    file(TOUCH "${folder}/.test-program-runs")
  endif()
  if(lock STREQUAL "held")
    file(LOCK "${folder}/.test-program-runs" GUARD PROCESS TIMEOUT 0)
  endif()
endfunction()

# Runs the check's WHEN into the variables status and said.
function(run_check when)
  execute_process(COMMAND ${CMAKE_COMMAND} -DHOMES=${homes} -DSTOOD=${scratch}/stood -DWHEN=${when}
                          "-DSANDBOXES=${cache}/qv-e2e-*" -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${result}" PARENT_SCOPE)
  set(said "${out}${err}" PARENT_SCOPE)
endfunction()

# expect(<what the check should have done> <it did>)
macro(expect what)
  if(NOT (${ARGN}))
    list(APPEND failures "${what}")
  endif()
endmacro()

make("${homes}/earlier-ended" left)
make("${homes}/earlier-running" held)
make("${homes}/being-made" none)
make("${cache}/qv-e2e-ended" left)
make("${cache}/qv-e2e-running" held)
make("${cache}/qv-e2e-being-made" none)
make("${cache}/another-programs" left)
# A link at a sandbox's name, to a folder whose lock no program holds: no sandbox of the suite's.
make("${scratch}/linked" left)
file(CREATE_LINK "${scratch}/linked" "${cache}/qv-e2e-link" SYMBOLIC)

run_check(start)
expect("the start ends well" status EQUAL 0)
expect("the start removes a home whose program ended" NOT EXISTS "${homes}/earlier-ended")
string(FIND "${said}" "removed the home that a test program of an earlier run left: ${homes}/earlier-ended" at)
expect("the start names the home it removed" NOT at EQUAL -1)
expect("the start leaves a home whose program runs" EXISTS "${homes}/earlier-running/Applications")
expect("the start leaves a home being made" EXISTS "${homes}/being-made/Applications")
expect("the start removes a sandbox whose program ended" NOT EXISTS "${cache}/qv-e2e-ended")
string(FIND "${said}" "removed the sandbox that a test program of an earlier run left: ${cache}/qv-e2e-ended" at)
expect("the start names the sandbox it removed" NOT at EQUAL -1)
expect("the start leaves a sandbox whose program runs" EXISTS "${cache}/qv-e2e-running/Applications")
expect("the start leaves a sandbox being made" EXISTS "${cache}/qv-e2e-being-made/Applications")
expect("the start leaves another program's folder" EXISTS "${cache}/another-programs/Applications")
expect("the start leaves a link at a sandbox's name" IS_SYMLINK "${cache}/qv-e2e-link")
expect("the start leaves what a link at a sandbox's name leads to" EXISTS "${scratch}/linked/Applications")
foreach(folder earlier-running being-made qv-e2e-link linked)
  string(FIND "${said}" "${folder}" at)
  expect("the start names no folder that it leaves (${folder})" at EQUAL -1)
endforeach()

# The earlier run's program ends during this run, leaving its home; one of this run's leaves its own.
file(LOCK "${homes}/earlier-running/.test-program-runs" RELEASE)
make("${homes}/this-runs" left)
run_check(end)
expect("the end fails on a home that this run left" NOT status EQUAL 0)
string(FIND "${said}" "${homes}/this-runs" at)
expect("the end names the home that this run left" NOT at EQUAL -1)
string(FIND "${said}" "earlier-running" at)
expect("the end does not name a home whose program ran at the start" at EQUAL -1)
file(REMOVE_RECURSE "${homes}/this-runs")
run_check(end)
expect("the end passes with only an earlier run's home left" status EQUAL 0)

# A mount in a sandbox that was left is not entered: what the mounted file system holds stays.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  make("${cache}/qv-e2e-mounted" left)
  file(MAKE_DIRECTORY "${cache}/qv-e2e-mounted/mounted")
  execute_process(COMMAND unshare --mount --propagation private sh -c
                          "mount -t tmpfs qv-test \"$1\" && : >\"$1/kept\" && \"$2\" -DHOMES=\"$3\" -DSTOOD=\"$4\" -DWHEN=start \"-DSANDBOXES=$5\" -P \"$6\" && test -f \"$1/kept\""
                          sh "${cache}/qv-e2e-mounted/mounted" "${CMAKE_COMMAND}" "${homes}" "${scratch}/stood-mounted"
                          "${cache}/qv-e2e-mounted" "${CHECK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  expect("the start leaves what a mount in a sandbox holds (${said})" status EQUAL 0)
else()
  message("not the superuser: a sandbox that holds a mount is not tried")
endif()

file(REMOVE_RECURSE "${scratch}")
if(failures)
  list(JOIN failures "\n  " named)
  message(FATAL_ERROR "the check of the test homes and sandboxes did not do what it should:\n  ${named}")
endif()
