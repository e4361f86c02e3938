# The tools the tests need beyond CMake and a compiler. The programs are built
# without them; a test whose tool is missing is left out, and configure says
# so in one message per tool: which tests are off and which Debian package
# brings the tool. With SOLVER_REQUIRE_TEST_TOOLS the same messages fail the
# configuration instead, so that a build meant to run every test cannot leave
# one out unnoticed.
#
#   solver_test_prerequisite(<found variable> TOOL <tool> PACKAGE <Debian package>
#                            TESTS <the tests that need it>)
#
# <found variable> is the variable that the tool's find_package or
# find_program set: true, or a path, when the tool was found.
function(solver_test_prerequisite found_variable)
  cmake_parse_arguments(PARSE_ARGV 1 prerequisite "" "TOOL;PACKAGE;TESTS" "")
  if(${found_variable})
    return()
  endif()
  set(text "${prerequisite_TOOL} not found: ${prerequisite_TESTS} are off; \
to run them, install the Debian package ${prerequisite_PACKAGE}")
  if(SOLVER_REQUIRE_TEST_TOOLS)
    # An error that lets configure go on, so that every missing tool is
    # named, and then fails it.
    message(SEND_ERROR "${text}")
  else()
    message(WARNING "${text}")
  endif()
endfunction()
