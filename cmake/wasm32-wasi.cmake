# Build for the web browser: WebAssembly with Debian's clang, lld and
# wasi-libc of the LLVM release below, whose C++ library is
# libc++-<release>-dev-wasm32. The programs import
# their standard input, output and error from the JavaScript host
# (console_io/operating_system_wasm.cpp); the C library serves memory and the
# texts of its error numbers. cmake/browser_programs.cmake runs binaryen's
# asyncify pass on each program after the link, so that a read can wait for
# the host.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# The LLVM release whose Debian packages build the programs; CI installs
# those packages by this number (.ci/packages).
set(SOLVER_WASM_LLVM_VERSION 19)
set(CMAKE_CXX_COMPILER clang++-${SOLVER_WASM_LLVM_VERSION})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# WebAssembly's 128-bit SIMD instructions, which the pair of doubles uses
# (numeric/wasm_simd_double_pair.hpp): two square roots or divisions of the
# iteration in one instruction. Every browser of the pages runs them
# (Chromium and Firefox since 2021), and so does Node.js.
set(CMAKE_CXX_FLAGS_INIT -msimd128)
# 256 MiB of memory at most, well within what browsers give a page. Within
# it a line of input of 63 MiB is read whole, and one of 64 MiB or more gets
# the reader's allocation report, as on Linux where the address space is
# limited (figures measured with the Node.js runner).
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--max-memory=268435456)
