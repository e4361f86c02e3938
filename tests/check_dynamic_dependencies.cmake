# Fails when a program needs a shared library beyond the C library: the
# programs use nothing of the C++ runtime (a container, a throw or a guarded
# static would bring it back) nor of the mathematical library (a call of
# sqrt that sets errno, or a function of <cmath> or <cfenv> that is no
# instruction), and a dependency that comes back makes the loader map and
# relocate it at every start.
#
# usage: cmake -DREADELF=<readelf> -DPROGRAMS=<program;...> -P check_dynamic_dependencies.cmake
# Programs linked statically have nothing to check; the output then says
# "skipped", which the test takes as skipped.
cmake_minimum_required(VERSION 3.25)
set(allowed_libraries libc.so.6)
set(failed FALSE)
set(static_programs 0)
list(LENGTH PROGRAMS program_count)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${READELF} --dynamic --wide ${program}
                  RESULT_VARIABLE status OUTPUT_VARIABLE dynamic_section ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} could not read ${program}: ${errors}")
  endif()
  if(NOT dynamic_section MATCHES "\\(NEEDED\\)")
    message(STATUS "${program}: no shared library, linked statically")
    math(EXPR static_programs "${static_programs} + 1")
    continue()
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed_entries "${dynamic_section}")
  set(needed)
  foreach(entry IN LISTS needed_entries)
    string(REGEX REPLACE "Shared library: \\[([^]]*)\\]" "\\1" library "${entry}")
    list(APPEND needed ${library})
    if(NOT library IN_LIST allowed_libraries)
      message(SEND_ERROR "${program} needs ${library}; it may need only ${allowed_libraries}")
      set(failed TRUE)
    endif()
  endforeach()
  message(STATUS "${program}: needs ${needed}")
endforeach()
if(failed)
  message(FATAL_ERROR "a program gained a shared library")
endif()
if(static_programs EQUAL program_count)
  message(STATUS "skipped: every program is linked statically")
endif()
