# Writes the header that holds each privileged command as a raw string literal: the shared
# functions, then the command's own file, with the perl programs it names put in; and the list
# of them all. Run at build time (cmake -P) with COMMANDS_DIR, OUTPUT
# and NAMES (the command files without ".sh", separated by commas); the installer never reads the
# files when it runs.
file(READ "${COMMANDS_DIR}/functions.sh" functions)
set(delimiter "qv_command")
set(header "// Generated from the shell files beside FileManager+Authorization.cpp; edit those.\n")
string(APPEND header "#pragma once\n\n#include <string_view>\n\nnamespace qv_installer {\n\n")
string(APPEND header "// A privileged command: the name it is logged by, and its text for /bin/sh -c.\n")
string(APPEND header "struct PrivilegedCommand {\n    std::string_view name;\n    std::string_view text;\n};\n")
string(REPLACE "," ";" names "${NAMES}")
set(table "")
foreach(name IN LISTS names)
  file(READ "${COMMANDS_DIR}/${name}.sh" body)
  # A perl program beside the commands, NAME.pl, goes where its command says '@NAME.pl@', inside
  # the single quotes of a shell variable.
  string(REGEX MATCHALL "'@[a-z-]+\\.pl@'" programs "${body}")
  foreach(quoted IN LISTS programs)
    string(REGEX REPLACE "^'@(.*)@'$" "\\1" program "${quoted}")
    file(READ "${COMMANDS_DIR}/${program}" source)
    string(FIND "${source}" "'" quote)
    if(NOT quote EQUAL -1)
      message(FATAL_ERROR "${program} holds a single quote, which would end the shell's quoting of it")
    endif()
    string(REPLACE "${quoted}" "'${source}'" body "${body}")
  endforeach()
  set(text "${functions}\n${body}")
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name}.sh holds the end of the raw string that would embed it")
  endif()
  # trash-by-deleting -> kTrashByDeletingCommand
  string(REPLACE "-" ";" words "${name}")
  set(constant "k")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND constant "${first}${rest}")
  endforeach()
  string(APPEND header "\ninline constexpr PrivilegedCommand ${constant}Command{\"${name}.sh\", R\"${delimiter}(${text})${delimiter}\"};\n")
  string(APPEND table "    ${constant}Command,\n")
endforeach()
# The count alone, which the installer also runs with the user's rights on her own download to
# tell why the unpacking refused it.
file(READ "${COMMANDS_DIR}/count-archive.pl" count)
string(APPEND header "\n// count-archive.pl, as the unpacking embeds it.\n")
string(APPEND header "inline constexpr std::string_view kCountArchiveProgram = R\"${delimiter}(${count})${delimiter}\";\n")
string(APPEND header "\n// Every command: all that the run's privileged helper may run.\n")
string(APPEND header "inline constexpr PrivilegedCommand kPrivilegedCommands[] = {\n${table}};\n")
string(APPEND header "\n}  // namespace qv_installer\n")
file(WRITE "${OUTPUT}" "${header}")
