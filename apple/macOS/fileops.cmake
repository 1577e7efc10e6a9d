# The installer's file operations, privileged shell commands, quarantine removal, termination
# of running copies and launch-control runner: one static library that the installer links.
# The tools qv-xattr and qv-launchctl must be installed beside the installer's executable.

# The privileged commands are shell files, embedded at build time as one generated header: every
# command file in the folder (functions.sh is put before each one), with the perl programs they
# name. The folder is the list, so that no file there is left out of the installer or its lint.
set(_qv_commands_dir "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/commands")
file(GLOB _qv_command_files CONFIGURE_DEPENDS "${_qv_commands_dir}/*.sh")
list(REMOVE_ITEM _qv_command_files "${_qv_commands_dir}/functions.sh")
file(GLOB _qv_command_programs CONFIGURE_DEPENDS "${_qv_commands_dir}/*.pl")
set(_qv_command_names "")
foreach(_qv_file IN LISTS _qv_command_files)
  get_filename_component(_qv_name "${_qv_file}" NAME_WE)
  list(APPEND _qv_command_names "${_qv_name}")
endforeach()
set(_qv_commands_header "${CMAKE_CURRENT_BINARY_DIR}/generated/FileManager+Authorization/PrivilegedCommands.hpp")
# Each embedded perl program whole, with the files it takes in, for the tests and benchmarks that
# run one by its path (the count's, the removal's).
set(QV_COMMAND_PROGRAMS_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated/FileManager+Authorization/programs" CACHE INTERNAL "")
set(_qv_whole_programs "${QV_COMMAND_PROGRAMS_DIR}/count-archive.pl" "${QV_COMMAND_PROGRAMS_DIR}/remove-unchanged.pl")
# The run's helper holds the list of the signals that reach a command; the header takes it from there.
set(_qv_privileged_helper "${PROJECT_SOURCE_DIR}/platform/authorization/src/privileged-helper.pl")
string(JOIN "," _qv_command_list ${_qv_command_names})
add_custom_command(
  OUTPUT "${_qv_commands_header}" ${_qv_whole_programs}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${QV_COMMAND_PROGRAMS_DIR}"
  COMMAND "${CMAKE_COMMAND}" "-DCOMMANDS_DIR=${_qv_commands_dir}" "-DOUTPUT=${_qv_commands_header}"
          "-DNAMES=${_qv_command_list}" "-DHELPER=${_qv_privileged_helper}" "-DPROGRAMS_DIR=${QV_COMMAND_PROGRAMS_DIR}"
          -P "${_qv_commands_dir}/embed.cmake"
  DEPENDS ${_qv_command_files} ${_qv_command_programs} "${_qv_commands_dir}/functions.sh"
          "${_qv_commands_dir}/embed.cmake" "${_qv_privileged_helper}"
  COMMENT "Embedding the privileged commands"
  VERBATIM)
# The size check of that step, on a made-up command at the most one argument may hold and one byte
# past it.
if(QV_BUILD_TESTS)
  add_test(NAME fileops_embed_size_check
           COMMAND "${CMAKE_COMMAND}" "-DEMBED=${_qv_commands_dir}/embed.cmake" "-DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}"
                   -P "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/embed-size-test.cmake")
  set_tests_properties(fileops_embed_size_check PROPERTIES LABELS fileops)
endif()

add_library(qv_installer_fileops STATIC
  "${_qv_commands_header}"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/ShellCommandWithAuthorization.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/PrivilegedPlaces.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/PrivilegedRun.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/FileManager+Authorization.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/PrivilegedArchive.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/PrivilegedUnpacking.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Quaratine/FileManager+Quaratine.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/Quorvel Updater/AppTermination.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/Launchctl/Launchctl.cpp")
target_include_directories(qv_installer_fileops PUBLIC "${CMAKE_CURRENT_LIST_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/generated")
target_link_libraries(qv_installer_fileops
  PUBLIC QuorvelCoreLogging qv_platform_filemanager qv_platform_processes qv_platform_authorization
  PRIVATE qv_platform_bundle)
add_dependencies(qv_installer_fileops qv-xattr qv-launchctl)

set(_qv_fileops_test_libs qv_installer_fileops qv_platform_testing qv_base)
qv_add_test(fileops_authorization_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/ShellCommandWithAuthorizationTest.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/PrivilegedPlacesTest.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/MoveAndTrashTest.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/RemovalOfPartsTest.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/PrivilegedArchiveTest.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/PrivilegedUnpackingTest.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/CommandEndsTest.cpp"
  LIBS ${_qv_fileops_test_libs} qv_installer_pipeline LABELS fileops)
if(TARGET fileops_authorization_tests)
  target_compile_definitions(fileops_authorization_tests
    PRIVATE "QV_COMMANDS_DIR=\"${_qv_commands_dir}\"" "QV_PRIVILEGED_STEPS_DOC=\"${PROJECT_SOURCE_DIR}/docs/privileged-steps.md\""
            "QV_REMOVE_UNCHANGED_PL=\"${QV_COMMAND_PROGRAMS_DIR}/remove-unchanged.pl\"")
endif()
qv_add_test(fileops_count_archive_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/CountArchiveTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
if(TARGET fileops_count_archive_tests)
  target_compile_definitions(fileops_count_archive_tests
    PRIVATE "QV_COUNT_ARCHIVE_PL=\"${QV_COMMAND_PROGRAMS_DIR}/count-archive.pl\"")
endif()
qv_add_test(fileops_quarantine_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/FileManager+Quaratine/tests/QuarantineTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
qv_add_test(fileops_termination_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/Quorvel Updater/tests/AppTerminationTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
qv_add_test(fileops_launchctl_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/Launchctl/tests/LaunchctlTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
