# `cmake --install` of the framework: the shared library, the public headers of its parts and the
# generated catalogue headers, a CMake package (QuorvelCoreLocalization::QuorvelCoreLocalization)
# and a pkg-config file (quorvel-core-localization). Both descriptions find everything relative
# to where they are installed, so any prefix given at install time works.
include(CMakePackageConfigHelpers)

set(_qv_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/QuorvelCoreLocalization)

install(TARGETS QuorvelCoreLocalization EXPORT QuorvelCoreLocalizationTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Each part's own include folders (QV_PUBLIC_INCLUDE_DIRS); the source folders (src/, tests/)
# and the generated sources stay behind.
foreach(_part IN LISTS _qv_framework_parts ITEMS qv_config)
  get_target_property(_dirs ${_part} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(_dir IN LISTS _dirs)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${_dir} NORMALIZE _generated)
    if(NOT _generated)
      cmake_path(NORMAL_PATH _dir)
      list(APPEND QV_PUBLIC_INCLUDE_DIRS ${_dir})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES QV_PUBLIC_INCLUDE_DIRS)
foreach(_dir IN LISTS QV_PUBLIC_INCLUDE_DIRS)
  install(DIRECTORY ${_dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")
endforeach()
get_target_property(_qv_generated_root qv_localization QV_GENERATED_INCLUDE_DIR)
list(APPEND QV_PUBLIC_INCLUDE_DIRS ${_qv_generated_root})
get_target_property(_qv_generated qv_localization QV_GENERATED_HEADERS)
foreach(_header IN LISTS _qv_generated)
  cmake_path(RELATIVE_PATH _header BASE_DIRECTORY ${_qv_generated_root} OUTPUT_VARIABLE _rel)
  cmake_path(GET _rel PARENT_PATH _rel_dir)
  install(FILES ${_header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${_rel_dir})
endforeach()

install(EXPORT QuorvelCoreLocalizationTargets
  NAMESPACE QuorvelCoreLocalization::
  DESTINATION ${_qv_cmake_dir})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/QuorvelCoreLocalizationConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QuorvelCoreLocalizationConfig.cmake
  INSTALL_DESTINATION ${_qv_cmake_dir})
write_basic_package_version_file(
  ${CMAKE_CURRENT_BINARY_DIR}/QuorvelCoreLocalizationConfigVersion.cmake
  VERSION ${QV_CORE_LOCALIZATION_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/QuorvelCoreLocalizationConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/QuorvelCoreLocalizationConfigVersion.cmake
  DESTINATION ${_qv_cmake_dir})

# pkg-config: the prefix is found from the file's own folder.
cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX
  BASE_DIRECTORY ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig OUTPUT_VARIABLE QV_PC_PREFIX_FROM_PCFILEDIR)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvel-core-localization.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/quorvel-core-localization.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quorvel-core-localization.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
