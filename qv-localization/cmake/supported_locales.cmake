# The supported-locale table: values, codes, variant names and the conversion from a code.
add_library(qv_supported_locales STATIC ${CMAKE_CURRENT_LIST_DIR}/../src/supported_locales.cpp)
target_include_directories(qv_supported_locales PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../include)
target_link_libraries(qv_supported_locales PUBLIC qv_config qv_i18n qv_log)

qv_add_test(qv_supported_locales_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/supported_locales_test.cpp
  LIBS qv_supported_locales
  LABELS i18n)
