"""A worker: a copy of the tree outside the repository with its own build
directory, configured once and rebuilt incrementally for each mutant it
judges."""

from __future__ import annotations

import json
import os
import shutil
import time

import mutation_operators
from mutation_run.builds import BROWSER_SUITE, BuildKind
from mutation_run.processes import KEEPER
from mutation_run.suite import SuiteRun, read_junit, slowed_tests
from mutation_run.tree import sync_tree
from mutation_run.verdicts import KILLED, NOT_COMPILED, SURVIVED, TIMED_OUT, Outcome
from solver_programs import PROGRAM_NAMES


def first_error(log_text: str) -> str:
    for line in log_text.splitlines():
        if " error: " in line or line.startswith("error: ") or ": error: " in line:
            return line.strip()[:300]
    lines = [line for line in log_text.splitlines() if line.strip()]
    return (lines[-1].strip() if lines else "no output")[:300]


def named(tests: list[str], most: int = 3) -> str:
    shown = ", ".join(tests[:most])
    return shown + (f" and {len(tests) - most} more" if len(tests) > most else "")


class Worker:
    def __init__(self, directory: str, kind: BuildKind, options) -> None:
        self.directory = directory
        self.source = os.path.join(directory, "source")
        self.build = os.path.join(directory, "build")
        self.kind = kind
        self.options = options
        self.environment = dict(os.environ, **dict(kind.environment))
        self.log = os.path.join(directory, "last.log")
        self.baseline_seconds: dict[str, float] = {}  # the unchanged tree's, by test

    def set_up(self, files: dict[str, bytes]) -> None:
        os.makedirs(self.source, exist_ok=True)
        sync_tree(files, self.source)
        # Configured every time, since a build directory kept from an earlier
        # run may hold other cache entries (another timeout); an incremental
        # build then rebuilds only what they change.
        command = ["cmake", "-S", self.source, "-B", self.build,
                   "-DSOLVER_WARNINGS_AS_ERRORS=ON", *self.kind.cache]
        if shutil.which("ninja"):
            command += ["-G", "Ninja"]
        status, _ = KEEPER.run(command, self.directory, self.log, 600, self.environment)
        if status != 0:
            raise RuntimeError(f"configuring {self.build} failed: see {self.log}")
        if not self._build():
            raise RuntimeError(f"the unchanged tree does not build in {self.build}: see {self.log}")
        self._check_test_timeouts()
        suite = self._test()
        if suite.failed or suite.timed_out or suite.trouble:
            raise RuntimeError(
                f"the unchanged tree fails its tests in {self.build}: "
                f"{named(suite.failed + suite.timed_out) or suite.trouble}")
        self.baseline_seconds = suite.seconds

    def _check_test_timeouts(self) -> None:
        """Stops the run if a test keeps a timeout of its own other than the
        run's: ctest's --timeout would not shorten it, and a hung mutant would
        hold its worker for as long."""
        listing = os.path.join(self.directory, "tests.json")
        command = ["ctest", "--test-dir", self.build, "--show-only=json-v1"]
        status, _ = KEEPER.run(command, self.directory, listing, 120, self.environment)
        if status != 0:
            raise RuntimeError(f"ctest cannot list the tests of {self.build}: see {listing}")
        with open(listing) as f:
            tests = json.load(f)["tests"]
        own = [test["name"] for test in tests for property in test.get("properties", [])
               if property["name"] == "TIMEOUT" and property["value"] != self.kind.test_timeout]
        if own:
            raise RuntimeError(f"tests with a timeout of their own in {self.build}: {named(own)}")

    def _build(self) -> bool:
        command = ["cmake", "--build", self.build, "-j", str(self.options.build_jobs)]
        status, timed_out = KEEPER.run(command, self.directory, self.log,
                                       self.options.build_timeout, self.environment)
        return status == 0 and not timed_out

    def _test(self) -> SuiteRun:
        results = os.path.join(self.directory, "results.xml")
        if os.path.exists(results):
            os.remove(results)
        timeout = self.kind.test_timeout
        command = ["ctest", "--test-dir", self.build, "-j", str(self.options.test_jobs),
                   "--timeout", str(timeout), "--stop-on-failure", "--output-junit", results]
        if self.options.exclude_tests:
            command += ["--exclude-regex", self.options.exclude_tests]
        # Bounded as a whole too, should ctest itself hang.
        whole = 30 * timeout + 120
        # A program still running well past a test's timeout belongs to a test
        # that ctest has already ended.
        overdue = (self.directory, timeout + 10)
        _, timed_out = KEEPER.run(command, self.directory, self.log, whole, self.environment,
                                  overdue)
        KEEPER.kill_strays(self.directory)
        suite = read_junit(results, timeout)
        if timed_out:
            suite.trouble = f"the whole suite ran past {whole} s"
        return suite

    def judge(self, mutant: mutation_operators.Mutant) -> Outcome:
        started = time.monotonic()
        path = os.path.join(self.source, mutant.path)
        with open(path) as f:
            original = f.read()
        try:
            with open(path, "w") as f:
                f.write(mutant.apply(original))
            if not self._build():
                with open(self.log, errors="replace") as f:
                    log_text = f.read()
                if "Error running test executable" in log_text:
                    return Outcome(KILLED, "the test program fails to list its tests",
                                   time.monotonic() - started)
                return Outcome(NOT_COMPILED, first_error(log_text), time.monotonic() - started)
            suite = self._test()
        finally:
            with open(path, "w") as f:
                f.write(original)
        seconds = time.monotonic() - started
        if suite.failed:
            return Outcome(KILLED, "failed: " + named(suite.failed), seconds)
        if suite.timed_out:
            return Outcome(TIMED_OUT, "ran past its timeout: " + named(suite.timed_out), seconds)
        if suite.trouble:
            return Outcome(TIMED_OUT, suite.trouble, seconds)
        return Outcome(SURVIVED, f"all {suite.passed} tests passed", seconds,
                       slowed_tests(suite, self.baseline_seconds))


class BrowserWorker(Worker):
    """A worker of the browser build. Its build directory holds the programs
    built for WebAssembly, which each mutant changes; beside it, a native
    build of the unchanged tree, which compiles none of the browser build's
    own files, gives the expected bytes and the end-to-end suite."""

    NATIVE_TARGETS = (*PROGRAM_NAMES, "end_to_end_tests")

    def __init__(self, directory: str, kind: BuildKind, options) -> None:
        super().__init__(directory, kind, options)
        self.native = os.path.join(directory, "native")

    def set_up(self, files: dict[str, bytes]) -> None:
        os.makedirs(self.source, exist_ok=True)
        sync_tree(files, self.source)
        commands = [["cmake", "--build", self.native, "-j", str(self.options.build_jobs),
                     "--target", *self.NATIVE_TARGETS]]
        if not os.path.exists(os.path.join(self.native, "CMakeCache.txt")):
            configure = ["cmake", "-S", self.source, "-B", self.native]
            if shutil.which("ninja"):
                configure += ["-G", "Ninja"]
            commands.insert(0, configure)
        for command in commands:
            status, timed_out = KEEPER.run(command, self.directory, self.log,
                                           self.options.build_timeout, self.environment)
            if status != 0 or timed_out:
                raise RuntimeError(f"the native build in {self.native} failed: see {self.log}")
        super().set_up(files)

    def _test(self) -> SuiteRun:
        """Each command of BROWSER_SUITE in turn, up to the first that fails,
        judged by its exit status and named by what it runs."""
        environment = dict(self.environment, SOLVER_BROWSER_PROGRAMS=self.build,
                           SOLVER_NATIVE_PROGRAMS=self.native)
        timeout = self.kind.test_timeout
        suite = SuiteRun([], [], 0, "")
        for name, command in BROWSER_SUITE.items():
            command = [part.format(native=self.native, build=self.build,
                                   test_jobs=self.options.test_jobs) for part in command]
            started = time.monotonic()
            status, timed_out = KEEPER.run(command, self.source, self.log, timeout, environment,
                                           (self.directory, timeout + 10))
            KEEPER.kill_strays(self.directory)
            suite.seconds[name] = time.monotonic() - started
            if timed_out:
                suite.timed_out.append(name)
                break
            if status != 0:
                suite.failed.append(name)
                break
            suite.passed += 1
        return suite
