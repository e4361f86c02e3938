# The two programs of the browser build (toolchain cmake/wasm32-wasi.cmake):
# each is a planar_solver.wasm or spatial_solver.wasm that the JavaScript
# loader web/solver_program.mjs runs. After the link, binaryen's asyncify pass
# makes the read import the one call that may suspend the program, so that a
# read waits for the host without blocking it; its optimisation pass then
# shrinks what asyncify added. Neither pass changes a floating-point result:
# binaryen folds and rewrites arithmetic only where IEEE results stay the same.
find_program(SOLVER_WASM_OPT wasm-opt REQUIRED)
foreach(program planar_solver spatial_solver)
  set_target_properties(${program} PROPERTIES SUFFIX .wasm)
  # The record of a read that waits, for the loader (console_io/operating_system_wasm.cpp).
  target_link_options(${program} PRIVATE -Wl,--export=suspended_read)
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${SOLVER_WASM_OPT} --asyncify
            --pass-arg=asyncify-imports@weber_host.read_standard_input
            -O2 $<TARGET_FILE:${program}> -o $<TARGET_FILE:${program}>
    VERBATIM)
endforeach()
