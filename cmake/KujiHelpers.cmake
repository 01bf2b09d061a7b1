# kuji_module(name SOURCES... DEPS...): a shared engine or game library named kuji_<name>.
function(kuji_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(kuji_${name} SHARED ${M_SOURCES})
  target_include_directories(kuji_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(kuji_${name} PUBLIC ${M_DEPS})
endfunction()

# kuji_test(name SOURCES... DEPS...): a GoogleTest executable registered with CTest.
function(kuji_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KUJI_CONTENT_DIR="${KUJI_CONTENT_DIR}"
    KUJI_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# kuji_bench(name SOURCES... DEPS...): a Google Benchmark executable under bench/.
function(kuji_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE KUJI_CONTENT_DIR="${KUJI_CONTENT_DIR}")
endfunction()
