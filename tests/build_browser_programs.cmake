# Configures and builds the browser build's two programs for the tests that
# run them under Node.js; run as a test with
#   cmake -DSOURCE_DIRECTORY=... -DBUILD_DIRECTORY=... -P build_browser_programs.cmake
# Each native build tree holds its own browser build, so that test runs of
# several native builds at once never share one.
foreach(step configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${SOURCE_DIRECTORY} -B ${BUILD_DIRECTORY}
        --toolchain ${SOURCE_DIRECTORY}/cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release
        -DSOLVER_BUILD_TESTS=OFF -DSOLVER_WARNINGS_AS_ERRORS=ON)
  else()
    set(command ${CMAKE_COMMAND} --build ${BUILD_DIRECTORY} --target planar_solver spatial_solver)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the browser build's ${step} step failed: ${status}")
  endif()
endforeach()
