# Configures the project with GoogleTest and Python 3 hidden, as on a machine
# that has only CMake and a compiler: configure must name both tools with the
# tests they take and their packages, and the two programs must build. The same
# configuration with SOLVER_REQUIRE_TEST_TOOLS must fail with the same
# messages.
#
# usage: cmake -DSOURCE_DIRECTORY=... -DBUILD_DIRECTORY=... -DCXX_COMPILER=...
#              -DPROGRAMS=<the programs' targets> -P check_configure_without_test_tools.cmake
cmake_minimum_required(VERSION 3.25)

set(expected_messages
  "GoogleTest not found: the unit tests and the end-to-end tests are off; to run them, install the Debian package libgtest-dev"
  "Python 3 not found: the tests of the documents' and the manual pages' examples and of the installed documents' links are off; to run them, install the Debian package python3")

# Configures into BUILD_DIRECTORY/<name> with the options after `name`; sets
# `configure_status` and `configure_output` (standard output and error, every
# run of blanks and line ends one blank, as CMake's wrapping of a message
# breaks its lines) in the caller.
function(configure_without_test_tools name)
  set(directory ${BUILD_DIRECTORY}/${name})
  file(REMOVE_RECURSE ${directory})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIRECTORY} -B ${directory}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
            -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(configure_status ${status} PARENT_SCOPE)
  set(configure_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_messages output)
  foreach(text IN LISTS expected_messages)
    string(FIND "${output}" "${text}" position)
    if(position EQUAL -1)
      message(FATAL_ERROR "configure did not say \"${text}\"; it said:\n${output}")
    endif()
  endforeach()
endfunction()

configure_without_test_tools(tests_optional)
if(NOT configure_status EQUAL 0)
  message(FATAL_ERROR "configure without the test tools failed:\n${configure_output}")
endif()
expect_messages("${configure_output}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIRECTORY}/tests_optional
          --target ${PROGRAMS}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the programs did not build without the test tools:\n${output}")
endif()

configure_without_test_tools(tests_required -DSOLVER_REQUIRE_TEST_TOOLS=ON)
if(configure_status EQUAL 0)
  message(FATAL_ERROR "configure with SOLVER_REQUIRE_TEST_TOOLS passed without the test tools")
endif()
expect_messages("${configure_output}")
