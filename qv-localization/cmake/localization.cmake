# The localization core: the catalogue generator run at build time, the phrase run time, locale
# selection and the C interface, as the static library qv_localization.

find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)

set(QV_LOCALIZATION_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(QV_CATALOGUE_GENERATOR ${QV_LOCALIZATION_DIR}/tools/gen_catalogue.py)

# For measuring the build at a catalogue size the data has not reached yet: the generator adds
# copies of the phrases under new names up to this many phrases (0: the data as it is).
set(QV_CATALOGUE_SCALE_TO 0 CACHE STRING "Phrases in the catalogue with generated copies (0: none)")

# qv_localization_library(<target> OUT <dir> CATALOGUE <toml files...> [SOURCES <extra sources...>]
#                         [GENERATOR_OPTIONS <options...>])
# Generates the phrase types and text tables of the given catalogue into <dir> (build tree) and
# builds them with the run time into a static library.
function(qv_localization_library target)
  cmake_parse_arguments(ARG "" "OUT" "CATALOGUE;SOURCES;GENERATOR_OPTIONS" ${ARGN})
  set(out ${ARG_OUT})
  set(headers ${out}/include/qv_localization/phrases.hpp
              ${out}/include/qv_localization/phrase_list.hpp)
  foreach(file IN LISTS ARG_CATALOGUE)
    get_filename_component(stem ${file} NAME_WE)
    list(APPEND headers ${out}/include/qv_localization/catalogue/${stem}.hpp)
  endforeach()
  set(generated ${out}/src/catalogue_data.cpp ${headers})
  # The stamp is always rewritten; the generated files only when their text changes, so an edit
  # of one phrase recompiles only what it touches.
  add_custom_command(
    OUTPUT ${out}/catalogue_stats.txt
    BYPRODUCTS ${generated}
    COMMAND Python3::Interpreter ${QV_CATALOGUE_GENERATOR} --out ${out} ${ARG_GENERATOR_OPTIONS} ${ARG_CATALOGUE}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/catalogue_stats.txt
    DEPENDS ${QV_CATALOGUE_GENERATOR} ${ARG_CATALOGUE}
    COMMENT "Checking and generating the phrase catalogue for ${target}"
    VERBATIM)
  add_library(${target} STATIC
    ${out}/src/catalogue_data.cpp
    ${out}/catalogue_stats.txt
    ${QV_LOCALIZATION_DIR}/src/phrases.cpp
    ${QV_LOCALIZATION_DIR}/src/locale.cpp
    ${QV_LOCALIZATION_DIR}/src/c_interface.cpp
    ${QV_LOCALIZATION_DIR}/src/locale_configuration_json.cpp
    ${ARG_SOURCES})
  target_include_directories(${target}
    PUBLIC ${QV_LOCALIZATION_DIR}/include ${out}/include
    PRIVATE ${QV_LOCALIZATION_DIR}/src ${QV_LOCALIZATION_DIR}/seams)
  target_link_libraries(${target} PUBLIC qv_config qv_i18n qv_log qv_plural_rules)
  # The generated public headers, named from the catalogue files of this configuration (a header
  # left behind by a removed catalogue file is not among them), under their include folder.
  set_target_properties(${target} PROPERTIES
    QV_GENERATED_INCLUDE_DIR ${out}/include
    QV_GENERATED_HEADERS "${headers}")
  target_link_libraries(${target} PUBLIC qv_supported_locales)
endfunction()

qv_require_targets(qv_localization qv_log qv_i18n qv_plural_rules qv_supported_locales)
if(NOT EXISTS ${QV_LOCALIZATION_DIR}/catalogue/core.toml)
  message(FATAL_ERROR "qv_localization cannot be built: catalogue/core.toml is missing")
endif()
# Every *.toml of the catalogue folder is compiled in; a new file reconfigures.
file(GLOB QV_CATALOGUE_FILES CONFIGURE_DEPENDS ${QV_LOCALIZATION_DIR}/catalogue/*.toml)
list(SORT QV_CATALOGUE_FILES)
qv_localization_library(qv_localization
  OUT ${CMAKE_BINARY_DIR}/generated/qv_localization
  CATALOGUE ${QV_CATALOGUE_FILES}
  SOURCES ${QV_LOCALIZATION_DIR}/src/human_readable.cpp
  GENERATOR_OPTIONS --scale-to ${QV_CATALOGUE_SCALE_TO})

# The dynamic phrase values: the variant table beside the catalogue, checked against it and turned
# into the reading tables and the dispatch, which is split by variant ranges over a few files.
set(QV_DYNAMIC_GENERATOR ${QV_LOCALIZATION_DIR}/tools/gen_dynamic.py)
set(QV_DYNAMIC_TABLE ${QV_LOCALIZATION_DIR}/catalogue/dynamic-phrases.txt)
set(QV_DYNAMIC_OUT ${CMAKE_BINARY_DIR}/generated/qv_localization_dynamic)
set(_qv_dynamic_generated ${QV_DYNAMIC_OUT}/src/variants.cpp ${QV_DYNAMIC_OUT}/src/styled_dispatch.cpp)
foreach(_part RANGE 3)
  list(APPEND _qv_dynamic_generated ${QV_DYNAMIC_OUT}/src/dispatch_${_part}.cpp)
endforeach()
add_custom_command(
  OUTPUT ${QV_DYNAMIC_OUT}/stamp
  BYPRODUCTS ${_qv_dynamic_generated} ${QV_DYNAMIC_OUT}/tests/dynamic_cases.inc
  COMMAND Python3::Interpreter ${QV_DYNAMIC_GENERATOR} --out ${QV_DYNAMIC_OUT} --parts 4
          --variants ${QV_DYNAMIC_TABLE} ${QV_CATALOGUE_FILES}
  COMMAND ${CMAKE_COMMAND} -E touch ${QV_DYNAMIC_OUT}/stamp
  DEPENDS ${QV_DYNAMIC_GENERATOR} ${QV_CATALOGUE_GENERATOR} ${QV_DYNAMIC_TABLE} ${QV_CATALOGUE_FILES}
  COMMENT "Checking the dynamic phrase table against the catalogue and generating its dispatch"
  VERBATIM)
target_sources(qv_localization PRIVATE
  ${QV_DYNAMIC_OUT}/stamp ${_qv_dynamic_generated} ${QV_LOCALIZATION_DIR}/src/dynamic/dynamic.cpp
  ${QV_LOCALIZATION_DIR}/src/dynamic/direct_reading.cpp)
target_include_directories(qv_localization PRIVATE ${QV_LOCALIZATION_DIR}/src/dynamic)
if(QV_BUILD_TESTS)
  add_subdirectory(${QV_LOCALIZATION_DIR}/tests ${CMAKE_BINARY_DIR}/qv-localization-tests)
endif()
