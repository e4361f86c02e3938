"""The builds that judge mutants, each compiling the code differently, and
which mutants each of them judges."""

from __future__ import annotations

import dataclasses
import re

from mutation_run.verdicts import (KILLED, KILLED_BY_BROWSER, KILLED_BY_SANITIZERS,
                                   KILLED_BY_SCALAR_PAIRS)

# Compiled only for the browser: judged by the browser build alone.
BROWSER_ONLY = {
    "console_io/operating_system_wasm.cpp",
    "numeric/wasm_simd_double_pair.hpp",
    "solver/problem_observation_browser.cpp",
}
# Compiled by the native builds alone, which the browser build replaces by
# its own files above; it compiles every other file of the product code.
NATIVE_ONLY = {
    "console_io/operating_system_posix.cpp",
    "solver/problem_observation_none.cpp",
}
# The browser build's tests, in the order the browser-build stage of CI runs
# them: the unit tests that the build compiles for WebAssembly
# (cmake/browser_unit_tests.cmake), run by ctest as the wasm workflow runs
# them, failing when there are none; the loader's and the runner's tests, the
# end-to-end suite of a native build through the Node.js runner, and the
# longest line that fits the program's memory, each against the programs
# built for WebAssembly. The generated sessions of .ci/compare_builds, 150 per
# program under Node.js, take 40 seconds and are left out.
BROWSER_SUITE = {
    "the browser build's unit tests": ["ctest", "--test-dir", "{build}", "-j", "{test_jobs}",
                                       "--no-tests=error", "--output-on-failure",
                                       "--stop-on-failure"],
    "the loader's and the runner's tests": ["node", "--test", "web/tests/solver_program_test.mjs"],
    "the end-to-end suite under Node.js": ["bash", ".ci/end_to_end_under", "node", "{native}", "{build}"],
    "the longest line's tests": ["node", "--test", "web/tests/longest_line_test.mjs"],
}
# The macro that chooses the scalar pair of doubles on any build; the header
# that tests it, and every file that includes that header, directly or not,
# compile differently with it.
SCALAR_PAIR_MACRO = "SOLVER_SCALAR_DOUBLE_PAIRS"

SANITIZER_CACHE = [
    "-DCMAKE_CXX_COMPILER=clang++",
    "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all "
    "-fno-omit-frame-pointer",
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined",
]
SANITIZER_ENVIRONMENT = {
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
    "ASAN_OPTIONS": "detect_leaks=1",
}
# The scalar pair compiled by clang, the browser build's compiler: GCC
# refuses some mutants of the scalar pair (a lane read past the pair) as an
# out-of-bounds access, which clang compiles and the browser build would run.
SCALAR_PAIR_CACHE = [
    "-DCMAKE_CXX_COMPILER=clang++",
    f"-DCMAKE_CXX_FLAGS=-D{SCALAR_PAIR_MACRO}",
]
# The browser build as its preset makes it (CMakePresets.json), the toolchain
# file found in the worker's source tree.
BROWSER_CACHE = [
    "-DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake",
    "-DCMAKE_BUILD_TYPE=Release",
    "-DSOLVER_BUILD_TESTS=OFF",
]


@dataclasses.dataclass(frozen=True)
class BuildKind:
    """One way of building and testing the tree in a worker."""

    label: str  # also the prefix of its workers' directories
    cache: tuple[str, ...]  # cache entries beyond the suite's own
    environment: tuple[tuple[str, str], ...]
    test_timeout: int
    killed: str  # the verdict of a mutant that its tests catch


def suite_timeouts(seconds: int) -> tuple[str, ...]:
    """The cache entries that give every test of the suite `seconds`. ctest's
    --timeout holds only for a test without a timeout of its own, and the
    suite's tests take theirs from these two (CMakeLists.txt)."""
    return (f"-DSOLVER_TEST_TIMEOUT={seconds}", f"-DSOLVER_LONG_TEST_TIMEOUT={seconds}")


def build_kinds(options) -> dict[str, BuildKind]:
    """The builds that judge mutants, by label, as the options leave them."""
    kinds = {"plain": BuildKind("plain", suite_timeouts(options.test_timeout), (),
                                options.test_timeout, KILLED)}
    if not options.no_scalar_pairs:
        kinds["scalar-pairs"] = BuildKind(
            "scalar-pairs", (*SCALAR_PAIR_CACHE, *suite_timeouts(options.test_timeout)), (),
            options.test_timeout, KILLED_BY_SCALAR_PAIRS)
    if not options.no_sanitizers:
        kinds["sanitizers"] = BuildKind(
            "sanitizers", (*SANITIZER_CACHE, *suite_timeouts(options.sanitizer_test_timeout)),
            tuple(SANITIZER_ENVIRONMENT.items()), options.sanitizer_test_timeout,
            KILLED_BY_SANITIZERS)
    if not options.no_browser:
        kinds["browser"] = BuildKind(
            "browser", (*BROWSER_CACHE, *suite_timeouts(options.browser_test_timeout)), (),
            options.browser_test_timeout, KILLED_BY_BROWSER)
    return kinds


def scalar_pair_files(files: dict[str, bytes]) -> set[str]:
    """The sources and headers whose code SCALAR_PAIR_MACRO changes: those that
    test it, and every one that includes one of them, directly or not."""
    sources = {name: text.decode(errors="replace") for name, text in files.items()
               if name.endswith((".cpp", ".hpp"))}
    includes = {name: set(re.findall(r'^#include "([^"]+)"', text, re.MULTILINE))
                for name, text in sources.items()}
    chosen = {name for name, text in sources.items() if SCALAR_PAIR_MACRO in text}
    while True:
        more = {name for name, included in includes.items() if included & chosen} - chosen
        if not more:
            return chosen
        chosen |= more
