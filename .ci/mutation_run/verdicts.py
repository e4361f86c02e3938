"""What becomes of a mutant: its verdict, and the reason for it."""

from __future__ import annotations

import dataclasses

KILLED = "killed"
KILLED_BY_SCALAR_PAIRS = "killed by the scalar pairs"
KILLED_BY_SANITIZERS = "killed by the sanitizers"
KILLED_BY_BROWSER = "killed by the browser build"
TIMED_OUT = "timed out"
NOT_COMPILED = "not compiled"
SURVIVED = "survived"
VERDICTS = [KILLED, KILLED_BY_SCALAR_PAIRS, KILLED_BY_SANITIZERS, KILLED_BY_BROWSER, TIMED_OUT,
            NOT_COMPILED, SURVIVED]
CAUGHT = {KILLED, KILLED_BY_SCALAR_PAIRS, KILLED_BY_SANITIZERS, KILLED_BY_BROWSER, TIMED_OUT}


@dataclasses.dataclass
class Outcome:
    verdict: str
    reason: str
    seconds: float
    slowed: str = ""  # the tests a survivor made ten times as slow, if any
