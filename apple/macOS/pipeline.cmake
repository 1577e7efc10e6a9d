# The installer's installation pipeline: a static library that the installer's core links.
set(QV_PIPELINE_DIR "${CMAKE_CURRENT_LIST_DIR}/Quorvel Installer")
set(QV_SIGNING_TEAM_IDENTIFIER "QRVL7TEAM1" CACHE STRING
    "The maker's ten-character code-signing team identifier, part of the browser helper's launchd label")

# Defined before this file is read; the signature checks (apple/shared) may come later.
qv_require_targets("The installation pipeline" QuorvelCoreLogging QuorvelCoreLocalization qv_installer_fileops
                   qv_platform_filemanager qv_platform_mainqueue qv_platform_notifications
                   qv_platform_processes qv_platform_urlsession qv_platform_window)

add_library(qv_installer_pipeline STATIC "${QV_PIPELINE_DIR}/QVInstallationPipeline.cpp"
  "${QV_PIPELINE_DIR}/QVInstallationLock.cpp")
target_include_directories(qv_installer_pipeline PUBLIC "${QV_PIPELINE_DIR}")
target_compile_definitions(qv_installer_pipeline PRIVATE
  QV_SIGNING_TEAM_IDENTIFIER="${QV_SIGNING_TEAM_IDENTIFIER}")
target_link_libraries(qv_installer_pipeline
  PUBLIC qv_platform_urlsession QuorvelCoreLocalization
  PRIVATE QuorvelCoreLogging qv_installer_fileops qv_process_validation qv_platform_filemanager
          qv_platform_mainqueue qv_platform_notifications qv_platform_processes qv_platform_window)

qv_add_test(installer_pipeline_tests
  SOURCES "${QV_PIPELINE_DIR}/tests/QVInstallationPipelineTest.cpp"
  LIBS qv_installer_pipeline qv_platform_testing qv_codesign_testing qv_platform_notifications
       qv_platform_mainqueue qv_platform_filemanager qv_platform_window qv_platform_processes
       qv_platform_authorization qv_installer_fileops QuorvelCoreLogging
  LABELS installer)
if(TARGET installer_pipeline_tests)
  add_dependencies(installer_pipeline_tests qv-xattr qv-launchctl)
  target_compile_definitions(installer_pipeline_tests PRIVATE
    QV_XATTR_TOOL_PATH="$<TARGET_FILE:qv-xattr>" QV_LAUNCHCTL_TOOL_PATH="$<TARGET_FILE:qv-launchctl>")
endif()
