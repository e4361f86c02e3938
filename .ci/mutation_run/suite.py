"""What a run of the test suite gave: the tests that failed, timed out or
passed, from ctest's JUnit file, and the tests that a survivor slowed."""

from __future__ import annotations

import dataclasses
import re
import xml.etree.ElementTree

# A survivor that makes a test this many times as slow as on the unchanged
# tree, and at least SLOWED_SECONDS slower, is marked as such: a user would
# wait for it.
SLOWED_FACTOR = 10
SLOWED_SECONDS = 1.0


@dataclasses.dataclass
class SuiteRun:
    failed: list[str]
    timed_out: list[str]
    passed: int
    trouble: str  # why the suite could not be judged, or ""
    seconds: dict[str, float] = dataclasses.field(default_factory=dict)  # by test


def read_junit(path: str, timeout: float) -> SuiteRun:
    """The outcome of every test from ctest's JUnit file. A test passed when its
    status is "run"; a failed one that ran for the whole timeout was stopped by
    it (ctest ends a test at its timeout, and its JUnit file says no more)."""
    failed, timed_out, passed, seconds = [], [], 0, {}
    try:
        cases = list(xml.etree.ElementTree.parse(path).getroot().iter("testcase"))
    except (OSError, xml.etree.ElementTree.ParseError) as error:
        return SuiteRun([], [], 0, f"no test results: {error}")
    for case in cases:
        # A parameterised case is named by the bytes of its parameter, which
        # differ from build to build; the test's own name says enough.
        name = re.sub(r"/\d+-byte object <[^>]*>", "/*", case.get("name", "?"))
        status = case.get("status")
        time_taken = float(case.get("time", "0"))
        seconds[name] = time_taken
        if status == "run":
            passed += 1
        elif status == "fail" and time_taken >= timeout - 0.1:
            timed_out.append(name)
        elif status == "fail":
            failed.append(name)
    trouble = "" if passed + len(failed) + len(timed_out) else "no test ran"
    return SuiteRun(failed, timed_out, passed, trouble, seconds)


def slowed_tests(run: SuiteRun, baseline: dict[str, float]) -> str:
    """The tests of `run` that took SLOWED_FACTOR times as long as in
    `baseline`, the unchanged tree's run, and SLOWED_SECONDS more."""
    slowed = [f"{name} {baseline[name]:.2f} s -> {seconds:.1f} s"
              for name, seconds in sorted(run.seconds.items())
              if name in baseline and seconds >= SLOWED_FACTOR * baseline[name]
              and seconds - baseline[name] >= SLOWED_SECONDS]
    return "; ".join(slowed)
