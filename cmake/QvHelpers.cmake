# Small helpers so every folder declares its tests, benchmarks and fuzzers the same way.

# qv_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <label>])
# (one label: the discovered tests take their properties through a script that splits lists)
# Every table case is named by its table's name generator, and the test is named by that alone:
# the value printed beside it would be the case's raw bytes.
function(qv_add_test name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qv_test_main GTest::gtest GTest::gmock Threads::Threads)
  # A test without labels gets none: an empty value would shift the properties' pairs.
  set(properties FIXTURES_REQUIRED qv_test_homes)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
endfunction()

# qv_require_targets(<what> <targets...>): a part that cannot be built without the others stops
# the configuration and names what is missing, rather than dropping out of the build unnoticed.
function(qv_require_targets what)
  foreach(_t IN LISTS ARGN)
    if(NOT TARGET ${_t})
      message(FATAL_ERROR "${what} cannot be built: target ${_t} is missing")
    endif()
  endforeach()
endfunction()

# qv_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(qv_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# qv_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
function(qv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# Adds every direct sub-folder of the calling folder that has a CMakeLists.txt: one per area.
function(qv_add_area_subdirectories)
  file(GLOB _dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_d IN LISTS _dirs)
    if(IS_DIRECTORY ${_d} AND EXISTS ${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endfunction()
