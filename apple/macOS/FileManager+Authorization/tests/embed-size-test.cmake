# The size check of embed.cmake (cmake -P, with -DEMBED=<it> -DSCRATCH=<a folder of the build's>):
# on a made-up command whose whole text (the shared functions, then its own short file with a
# perl program taken in) is 131,071 bytes, the most that one argument may hold with its NUL, and
# then one byte more, it embeds the one and refuses the other. The bytes lie in the functions and
# the program, not in the command's own file, so a check of that file alone lets both through.
# It fails naming each thing that the check did not do.
string(RANDOM LENGTH 8 run)
set(scratch "${SCRATCH}/embed-size-test-${run}")
set(commands "${scratch}/commands")
set(failures "")

# expect(<what the check should have done> <it did>)
macro(expect what)
  if(NOT (${ARGN}))
    list(APPEND failures "${what}")
  endif()
endmacro()

# filler(VARIABLE BYTES): comment lines of exactly that many bytes, each ending with a newline.
function(filler variable bytes)
  string(REPEAT "#" 63 line)
  math(EXPR lines "${bytes} / 64")
  math(EXPR rest "${bytes} % 64")
  string(REPEAT "${line}\n" ${lines} text)
  if(rest GREATER 0)
    math(EXPR hashes "${rest} - 1")
    string(REPEAT "#" ${hashes} tail)
    string(APPEND text "${tail}\n")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# embed(WHOLE): the command edge.sh made up so that its whole text is WHOLE bytes, embedded into
# the variables status, said and embedded (the length of its text in the header).
function(embed whole)
  file(REMOVE_RECURSE "${commands}")
  set(functions_head "# shellcheck shell=sh\nidentity() {\n    /usr/bin/stat -c %d:%i -- \"$1\"\n}\n")
  set(body "program='@edge.pl@'\n")
  file(WRITE "${commands}/count-archive.pl" "1;\n")
  file(WRITE "${commands}/unrestored-name.pl" "1;\n")
  file(WRITE "${scratch}/helper.pl" "\nmy @relayed_signals = qw(TERM);\n")
  # The text is the functions, a newline and the command's file, its program's name replaced by
  # the program: half of what is left to each of the functions and the program.
  string(LENGTH "${functions_head}" head)
  string(LENGTH "${body}" own)
  math(EXPR left "${whole} - ${head} - 1 - (${own} - 9)")
  math(EXPR half "${left} / 2")
  math(EXPR other "${left} - ${half}")
  filler(functions_rest ${half})
  filler(program ${other})
  file(WRITE "${commands}/functions.sh" "${functions_head}${functions_rest}")
  file(WRITE "${commands}/edge.sh" "${body}")
  file(WRITE "${commands}/edge.pl" "${program}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCOMMANDS_DIR=${commands} -DOUTPUT=${scratch}/header.hpp
                          -DNAMES=edge -DHELPER=${scratch}/helper.pl -DPROGRAMS_DIR=${scratch} -P ${EMBED}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${result}" PARENT_SCOPE)
  set(said "${out}${err}" PARENT_SCOPE)
  set(length -1)
  if(result EQUAL 0)
    file(READ "${scratch}/header.hpp" header)
    string(FIND "${header}" "kEdgeCommand{\"edge.sh\", R\"qv_command(" start)
    string(FIND "${header}" ")qv_command\", \"PATH\"}" end)
    math(EXPR length "${end} - ${start} - 37")
  endif()
  set(embedded "${length}" PARENT_SCOPE)
  file(REMOVE "${scratch}/header.hpp")
endfunction()

embed(131071)
expect("a text of 131,071 bytes is embedded (${said})" status EQUAL 0)
expect("the made-up text is 131,071 bytes, as this test means it to be (${embedded})" embedded EQUAL 131071)
embed(131072)
expect("a text of 131,072 bytes is refused" NOT status EQUAL 0)
string(FIND "${said}" "edge.sh with the functions and programs it takes in is 131072 bytes" at)
expect("the refusal names the command and its whole size (${said})" NOT at EQUAL -1)

file(REMOVE_RECURSE "${scratch}")
if(failures)
  list(JOIN failures "\n  " named)
  message(FATAL_ERROR "embed.cmake's size check did not do what it should:\n  ${named}")
endif()
