# The installer program, laid out as an application bundle:
#
#   <build>/Quorvel Installer.app/Contents/Info.plist
#   <build>/Quorvel Installer.app/Contents/MacOS/Quorvel Installer
#   <build>/Quorvel Installer.app/Contents/Frameworks/<the two product libraries>
#
# The program finds its libraries only through the run path $ORIGIN/../Frameworks, so a bundle
# without them does not start.

set(QV_INSTALLER_DIR "${CMAKE_CURRENT_LIST_DIR}/Quorvel Installer")
set(QV_INSTALLER_BUNDLE "${CMAKE_BINARY_DIR}/Quorvel Installer.app")
set(QV_INSTALLER_VERSION_FULL "${PROJECT_VERSION}" CACHE STRING
    "QVBundleVersionFull of the installer bundle; \"beta\" or \"nightly\" in it selects that channel")

set(_qv_installer_needs QuorvelCoreLogging QuorvelCoreLocalization qv_installer_pipeline qv_platform_filemanager
    qv_platform_window qv_platform_workspace qv_platform_urlsession qv_platform_sysinfo
    qv_platform_bundle qv_platform_processes)
qv_require_targets("Quorvel Installer" ${_qv_installer_needs} qv-xattr qv-launchctl)

configure_file("${QV_INSTALLER_DIR}/Info.plist.in" "${QV_INSTALLER_BUNDLE}/Contents/Info.plist" @ONLY)

add_library(qv_installer_core STATIC
  "${QV_INSTALLER_DIR}/AppDelegate.cpp"
  "${QV_INSTALLER_DIR}/NSWorkspace+Launch.cpp"
  "${QV_INSTALLER_DIR}/QVAppDownloadController.cpp"
  "${QV_INSTALLER_DIR}/QVAppDownloadController+Installation.cpp"
  "${QV_INSTALLER_DIR}/QVAppDownloadController+Launch.cpp"
  "${QV_INSTALLER_DIR}/QVDownloadViewController.cpp"
  "${QV_INSTALLER_DIR}/QVInstallerSettings.cpp"
  "${QV_INSTALLER_DIR}/QVRunAccount.cpp")
target_include_directories(qv_installer_core PUBLIC "${QV_INSTALLER_DIR}")
target_link_libraries(qv_installer_core PUBLIC ${_qv_installer_needs} qv_platform_mainqueue)

add_executable(quorvel_installer "${QV_INSTALLER_DIR}/main.cpp")
target_link_libraries(quorvel_installer PRIVATE qv_installer_core qv_platform_authorization)
add_dependencies(quorvel_installer qv-xattr qv-launchctl)
set_target_properties(quorvel_installer PROPERTIES
  OUTPUT_NAME "Quorvel Installer"
  RUNTIME_OUTPUT_DIRECTORY "${QV_INSTALLER_BUNDLE}/Contents/MacOS"
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "$ORIGIN/../Frameworks")
set(_qv_frameworks "${QV_INSTALLER_BUNDLE}/Contents/Frameworks")
add_custom_command(TARGET quorvel_installer POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_qv_frameworks}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:QuorvelCoreLogging>"
          "${_qv_frameworks}/$<TARGET_SONAME_FILE_NAME:QuorvelCoreLogging>"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:QuorvelCoreLocalization>"
          "${_qv_frameworks}/$<TARGET_SONAME_FILE_NAME:QuorvelCoreLocalization>"
  # The stand-ins for the system's xattr and launchctl tools travel beside the program.
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:qv-xattr>" "$<TARGET_FILE:qv-launchctl>"
          "${QV_INSTALLER_BUNDLE}/Contents/MacOS/"
  COMMENT "Putting the libraries and tools into the installer bundle"
  VERBATIM)

if(QV_BUILD_TESTS AND TARGET qv_test_https_server)
  qv_add_test(installer_tests
    SOURCES "${QV_INSTALLER_DIR}/tests/QVAppDownloadControllerTest.cpp"
            "${QV_INSTALLER_DIR}/tests/QVDownloadViewControllerTest.cpp"
            "${QV_INSTALLER_DIR}/tests/LaunchTest.cpp"
            "${QV_INSTALLER_DIR}/tests/InstallerBundleTest.cpp"
    LIBS qv_installer_core qv_test_https_server qv_platform_testing qv_platform_authorization LABELS installer)
  target_include_directories(installer_tests PRIVATE "${QV_INSTALLER_DIR}/tests"
                             "${CMAKE_SOURCE_DIR}/platform/workspace/tests")
  target_compile_definitions(installer_tests PRIVATE
    QV_INSTALLER_BUNDLE_PATH="${QV_INSTALLER_BUNDLE}")
  add_dependencies(installer_tests quorvel_installer)
endif()
