# The unit tests of the numeric core and of the iteration, compiled for
# WebAssembly as the programs are and run under Node.js, so that they hold on
# the browser's own arithmetic: the WebAssembly SIMD pair of doubles among the
# pair types, and the NaN each operation and each solve gives, whose sign and
# payload WebAssembly leaves to the engine. One ctest test per test, as in the
# native builds. They are built with the programs, whatever
# SOLVER_BUILD_TESTS says: that option is the native suite's, which this build
# cannot build.
#
# GoogleTest is compiled here from its sources (Debian's googletest), without
# threads or the redirection of standard streams, which wasi-libc lacks, and,
# as the product code, without exceptions. The test program uses the C
# library's WASI imports, which tests/run_wasi_command.mjs gives it.
enable_testing()
include(cmake/test_prerequisites.cmake)
find_path(SOLVER_GOOGLETEST_SOURCES src/gtest-all.cc PATHS /usr/src/googletest/googletest NO_DEFAULT_PATH)
solver_test_prerequisite(SOLVER_GOOGLETEST_SOURCES TOOL "GoogleTest's sources" PACKAGE googletest
  TESTS "the browser build's unit tests")
if(NOT SOLVER_GOOGLETEST_SOURCES)
  return()
endif()
include(GoogleTest)

add_library(browser_googletest STATIC
  ${SOLVER_GOOGLETEST_SOURCES}/src/gtest-all.cc ${SOLVER_GOOGLETEST_SOURCES}/src/gtest_main.cc)
target_include_directories(browser_googletest SYSTEM PUBLIC ${SOLVER_GOOGLETEST_SOURCES}/include)
target_include_directories(browser_googletest PRIVATE ${SOLVER_GOOGLETEST_SOURCES})
target_compile_definitions(browser_googletest PUBLIC GTEST_HAS_PTHREAD=0 GTEST_HAS_STREAM_REDIRECTION=0)
# Its own code, not the project's: built without the project's warnings.
target_compile_options(browser_googletest PRIVATE ${product_compile_options} -w)

set(browser_unit_test_sources
  tests/cycle_classification_test.cpp
  tests/double_pair_test.cpp
  tests/iterate_history_test.cpp
  tests/nan_propagating_arithmetic_test.cpp
  tests/single_precision_test.cpp
  tests/weiszfeld_solver_test.cpp
  solver/cycle_classification.cpp
  solver/weiszfeld_solver.cpp)
list(TRANSFORM browser_unit_test_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
add_executable(browser_unit_tests ${browser_unit_test_sources})
set_target_properties(browser_unit_tests PROPERTIES SUFFIX .wasm
  # Node.js says at every start that its WASI is experimental; not here.
  CROSSCOMPILING_EMULATOR "${SOLVER_NODE};--no-warnings;${CMAKE_CURRENT_SOURCE_DIR}/tests/run_wasi_command.mjs")
target_link_libraries(browser_unit_tests PRIVATE numeric browser_googletest)
target_compile_options(browser_unit_tests PRIVATE ${product_compile_options})
gtest_discover_tests(browser_unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${SOLVER_TEST_TIMEOUT})
