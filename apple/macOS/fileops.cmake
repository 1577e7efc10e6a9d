# The installer's file operations, privileged shell commands, quarantine removal, termination
# of running copies and launch-control runner: one static library that the installer links.
# The tools qv-xattr and qv-launchctl must be installed beside the installer's executable.
add_library(qv_installer_fileops STATIC
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/ShellCommandWithAuthorization.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/FileManager+Authorization.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/FileManager+Quaratine/FileManager+Quaratine.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/Quorvel Updater/AppTermination.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/Launchctl/Launchctl.cpp")
target_include_directories(qv_installer_fileops PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(qv_installer_fileops
  PUBLIC QuorvelCoreLogging qv_platform_filemanager qv_platform_processes qv_platform_authorization)
add_dependencies(qv_installer_fileops qv-xattr qv-launchctl)

set(_qv_fileops_test_libs qv_installer_fileops qv_platform_testing qv_base)
qv_add_test(fileops_authorization_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/ShellCommandWithAuthorizationTest.cpp"
          "${CMAKE_CURRENT_LIST_DIR}/FileManager+Authorization/tests/FileManagerAuthorizationTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
qv_add_test(fileops_quarantine_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/FileManager+Quaratine/tests/QuarantineTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
qv_add_test(fileops_termination_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/Quorvel Updater/tests/AppTerminationTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
qv_add_test(fileops_launchctl_tests
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/Launchctl/tests/LaunchctlTest.cpp"
  LIBS ${_qv_fileops_test_libs} LABELS fileops)
