# Writes the header that holds each privileged command as a raw string literal: the shared
# functions, then the command's own file, with the perl programs they name put in; and the list
# of them all; and the facts that the installer shares with them, each taken from its one home: the
# identity's format, from functions.sh, and the signals that reach a command, from the run's
# helper. Run at build time (cmake -P) with COMMANDS_DIR, OUTPUT, HELPER (privileged-helper.pl),
# NAMES (the command files without ".sh", separated by commas) and PROGRAMS_DIR (where each perl
# program is written whole); the installer never reads the files when it runs.
file(READ "${COMMANDS_DIR}/functions.sh" functions)
# read_program NAME VARIABLE: the perl program NAME.pl beside the commands, with the text of each
# file that it takes in on a line of its own, "# @OTHER.pl@", put there; written whole into
# PROGRAMS_DIR as well, for what runs it by its path.
function(read_program program variable)
  file(READ "${COMMANDS_DIR}/${program}" source)
  string(REGEX MATCHALL "\n# @[a-z-]+\\.pl@\n" taken "${source}")
  foreach(line IN LISTS taken)
    string(REGEX REPLACE "^\n# @(.*)@\n$" "\\1" other "${line}")
    file(READ "${COMMANDS_DIR}/${other}" other_source)
    string(REPLACE "${line}" "\n${other_source}" source "${source}")
  endforeach()
  string(FIND "${source}" "'" quote)
  if(NOT quote EQUAL -1)
    message(FATAL_ERROR "${program} holds a single quote, which would end the shell's quoting of it")
  endif()
  file(WRITE "${PROGRAMS_DIR}/${program}" "${source}")
  set(${variable} "${source}" PARENT_SCOPE)
endfunction()
set(delimiter "qv_command")
set(header "// Generated from the shell files beside FileManager+Authorization.cpp; edit those.\n")
string(APPEND header "#pragma once\n\n#include <csignal>\n#include <string_view>\n\n")
# The unpacking's text, with the count in it, passes the 65,536 characters that every compiler must
# take in one literal; those that build the installer take far more, and only pedantic warnings
# (clang's) say so.
string(APPEND header "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n")
string(APPEND header "namespace qv_installer {\n\n")
# The identity as identity() prints it: the device and the inode with one character between them.
string(REGEX MATCH "\nidentity\\(\\) {\n    /usr/bin/stat -c %d([^%])%i " identity_line "${functions}")
if(NOT identity_line)
  message(FATAL_ERROR "functions.sh: identity() must print the device and the inode (stat -c %d<separator>%i)")
endif()
string(APPEND header "// What identity() in functions.sh prints between a folder's device and its inode.\n")
string(APPEND header "inline constexpr char kIdentitySeparator = '${CMAKE_MATCH_1}';\n\n")
# The signals that the helper relays to a command, which its traps (on_signals) end it by.
file(READ "${HELPER}" helper)
string(REGEX MATCH "\nmy @relayed_signals = qw\\(([A-Z0-9 ]+)\\);" relayed_line "${helper}")
if(NOT relayed_line)
  message(FATAL_ERROR "privileged-helper.pl must name the signals it relays: my @relayed_signals = qw(...);")
endif()
string(REPLACE " " ";" relayed "${CMAKE_MATCH_1}")
string(APPEND header "// A signal that reaches a privileged command: the name its traps and the helper know it by, and\n")
string(APPEND header "// its number; the command ends with 128 and the number.\n")
string(APPEND header "struct RelayedSignal {\n    std::string_view name;\n    int number;\n};\n")
string(APPEND header "inline constexpr RelayedSignal kRelayedSignals[] = {\n")
foreach(signal IN LISTS relayed)
  string(APPEND header "    {\"${signal}\", SIG${signal}},\n")
endforeach()
string(APPEND header "};\n\n")
string(APPEND header "// A privileged command: the name it is logged by, its text for /bin/sh -c, and the variables it\n")
string(APPEND header "// takes (PATH and the names its text requires with \${NAME:?}, separated by spaces): the run's\n")
string(APPEND header "// helper refuses any other.\n")
string(APPEND header "struct PrivilegedCommand {\n    std::string_view name;\n    std::string_view text;\n    std::string_view variables;\n};\n")
string(REPLACE "," ";" names "${NAMES}")
set(table "")
foreach(name IN LISTS names)
  file(READ "${COMMANDS_DIR}/${name}.sh" body)
  set(text "${functions}\n${body}")
  # A perl program beside the commands, NAME.pl, goes where its command or the shared functions
  # say '@NAME.pl@', inside the single quotes of a shell variable.
  string(REGEX MATCHALL "'@[a-z-]+\\.pl@'" programs "${text}")
  list(REMOVE_DUPLICATES programs)
  foreach(quoted IN LISTS programs)
    string(REGEX REPLACE "^'@(.*)@'$" "\\1" program "${quoted}")
    read_program("${program}" source)
    string(REPLACE "${quoted}" "'${source}'" text "${text}")
  endforeach()
  # The variables a command takes are the ones its text requires; a name it does not require
  # could only reach it to change what its tools do.
  string(REGEX MATCHALL "\\$\\{[A-Z_][A-Z0-9_]*:\\?\\}" required "${text}")
  set(variables "PATH")
  foreach(reference IN LISTS required)
    string(REGEX REPLACE "^\\$\\{(.*):\\?\\}$" "\\1" variable "${reference}")
    list(APPEND variables "${variable}")
  endforeach()
  list(REMOVE_DUPLICATES variables)
  list(SORT variables)
  list(JOIN variables " " variables)
  # The text is the shell's one argument, which the system takes only below 131,072 bytes
  # (MAX_ARG_STRLEN, which counts its closing NUL); the run's helper refuses a longer one when
  # the command is asked for. Its bytes are counted whole, with all it takes in.
  string(LENGTH "${text}" length)
  if(NOT length LESS 131072)
    message(FATAL_ERROR "${name}.sh with the functions and programs it takes in is ${length} bytes, more than one argument may hold")
  endif()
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
  string(APPEND header "\ninline constexpr PrivilegedCommand ${constant}Command{\"${name}.sh\", R\"${delimiter}(${text})${delimiter}\", \"${variables}\"};\n")
  string(APPEND table "    ${constant}Command,\n")
endforeach()
# The count alone, which the installer also runs with the user's rights on her own download to
# tell why the unpacking refused it.
read_program(count-archive.pl count)
string(APPEND header "\n// count-archive.pl, as the unpacking embeds it.\n")
string(APPEND header "inline constexpr std::string_view kCountArchiveProgram = R\"${delimiter}(${count})${delimiter}\";\n")
# The first name that unzip would not restore, which the installer looks for with the user's
# rights once the archive's writer left an item for one.
read_program(unrestored-name.pl unrestored)
string(APPEND header "\n// unrestored-name.pl, with the rules of the names it takes in.\n")
string(APPEND header "inline constexpr std::string_view kUnrestoredNameProgram = R\"${delimiter}(${unrestored})${delimiter}\";\n")
string(APPEND header "\n// Every command: all that the run's privileged helper may run.\n")
string(APPEND header "inline constexpr PrivilegedCommand kPrivilegedCommands[] = {\n${table}};\n")
string(APPEND header "\n}  // namespace qv_installer\n\n#pragma GCC diagnostic pop\n")
file(WRITE "${OUTPUT}" "${header}")
