# kuji_module(name SOURCES... DEPS...): a shared engine or game library named kuji_<name>.
# kuji_<name>_external lists what the library links from outside the project, for binaries that
# take its objects in directly (see kuji_link_modules).
function(kuji_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(kuji_${name} SHARED ${M_SOURCES})
  target_include_directories(kuji_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(kuji_${name} PUBLIC ${M_DEPS})
  add_library(kuji_${name}_external INTERFACE)
  # Filled once the folder has added everything, in the folder's scope, where its imported
  # targets are known.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL kuji_collect_external ${name})")
endfunction()

function(kuji_collect_external name)
  get_target_property(libraries kuji_${name} LINK_LIBRARIES)
  if(NOT libraries)
    return()
  endif()
  list(FILTER libraries EXCLUDE REGEX "^kuji_")
  target_link_libraries(kuji_${name}_external INTERFACE ${libraries})
endfunction()

# kuji_link_modules(target MODULES...): links the modules' objects into the target itself, in the
# order given (dependencies first: that is the order of their static initialisers), and the
# libraries they need from outside. A binary linked so has no shared kuji_* libraries to load,
# and its calls between modules are bound when it is linked, not at every start.
function(kuji_link_modules target)
  foreach(module ${ARGN})
    if(TARGET kuji_${module})
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:kuji_${module}>)
      target_link_libraries(${target} PRIVATE kuji_${module}_external)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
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

# kuji_link_game(target): the headless part of the binary, the game and the engine, linked into
# the target itself as the kuji binary has them.
function(kuji_link_game target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:kuji_app_headless>)
  kuji_link_modules(${target} math core tween io render physics nav anim ui audio game)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  # Its modules are inside it, so an outside library it makes no call into need not load.
  target_link_options(${target} PRIVATE -Wl,--as-needed)
endfunction()
