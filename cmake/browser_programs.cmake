# The two programs of the browser build (toolchain cmake/wasm32-wasi.cmake):
# each is a planar_solver.wasm or spatial_solver.wasm that the JavaScript
# loader web/program/solver_program.mjs runs. After the link, binaryen's asyncify pass
# makes the read import the one call that may suspend the program, so that a
# read waits for the host without blocking it; its optimisation pass then
# shrinks what asyncify added. Neither pass changes a floating-point result:
# binaryen folds and rewrites arithmetic only where IEEE results stay the same.
find_program(SOLVER_WASM_OPT wasm-opt REQUIRED)
find_program(SOLVER_NODE NAMES node nodejs REQUIRED)

# The declarations of the host's imports, written from the interface's one
# home, web/program/host_interface.mjs, into host_interface/ of this build tree
# whenever the configuration runs; the configuration runs again when the
# interface changes. The script also names the imports that may suspend.
set(host_interface_include ${CMAKE_BINARY_DIR}/generated)
execute_process(
  COMMAND ${SOLVER_NODE} ${CMAKE_SOURCE_DIR}/web/program/host_interface_headers.mjs
          ${host_interface_include}/host_interface
  OUTPUT_VARIABLE suspending_imports
  OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/program/host_interface.mjs ${CMAKE_SOURCE_DIR}/web/program/host_interface_headers.mjs)
target_include_directories(console_io PRIVATE ${host_interface_include})
target_include_directories(solver_core PRIVATE ${host_interface_include})

foreach(program ${solver_programs})
  set_target_properties(${program} PROPERTIES SUFFIX .wasm)
  # The record of a read that waits, for the loader (console_io/operating_system_wasm.cpp).
  target_link_options(${program} PRIVATE -Wl,--export=suspended_read)
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${SOLVER_WASM_OPT} --asyncify
            --pass-arg=asyncify-imports@${suspending_imports}
            -O2 $<TARGET_FILE:${program}> -o $<TARGET_FILE:${program}>
    VERBATIM)
endforeach()
