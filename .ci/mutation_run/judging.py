"""Every mutant judged by the builds that compile its code differently, one
after another, for as long as it survives."""

from __future__ import annotations

import os
import queue
import threading
import time

from mutation_run.builds import (BROWSER_ONLY, NATIVE_ONLY, BuildKind, build_kinds,
                                 scalar_pair_files)
from mutation_run.processes import in_threads
from mutation_run.verdicts import (KILLED, KILLED_BY_BROWSER, NOT_COMPILED, SURVIVED, TIMED_OUT,
                                   Outcome)
from mutation_run.workers import BrowserWorker, Worker


def run_stage(kind: BuildKind, mutants, files, workers_directory, options) -> dict:
    """Judges `mutants` on workers of `kind`; returns the outcomes by mutant."""
    outcomes: dict = {}
    if not mutants:
        return outcomes
    count = min(options.jobs, len(mutants))
    worker_class = BrowserWorker if kind.label == "browser" else Worker
    workers = [worker_class(os.path.join(workers_directory, f"{kind.label}-{i}"), kind, options)
               for i in range(count)]
    print(f"{len(mutants)} mutants for the {kind.label} build: setting up {count} "
          f"worker{'s' if count > 1 else ''} in {workers_directory}", flush=True)
    started = time.monotonic()
    in_threads([lambda w=w: w.set_up(files) for w in workers])
    print(f"  ready after {time.monotonic() - started:.0f} s", flush=True)

    waiting: queue.Queue = queue.Queue()
    for mutant in mutants:
        waiting.put(mutant)
    lock = threading.Lock()

    def work(worker: Worker) -> None:
        while True:
            try:
                mutant = waiting.get_nowait()
            except queue.Empty:
                return
            outcome = worker.judge(mutant)
            with lock:
                outcomes[mutant] = outcome
                slowed = f"; slowed: {outcome.slowed}" if outcome.slowed else ""
                print(f"[{kind.label} {len(outcomes)}/{len(mutants)}] {outcome.verdict}: "
                      f"{mutant.name()} ({outcome.reason}{slowed}; {outcome.seconds:.0f} s)",
                      flush=True)

    in_threads([lambda w=w: work(w) for w in workers])
    return outcomes


def judged_again(earlier: Outcome, later: Outcome, kind: BuildKind) -> Outcome:
    """A survivor's outcome once the build `kind` has judged it as well: caught
    there, it is killed by that build; otherwise it still survives. The
    slowing that the plain build saw is kept."""
    if later.verdict in (KILLED, TIMED_OUT):
        return Outcome(kind.killed, f"{earlier.reason}; on the {kind.label} build {later.reason}",
                       earlier.seconds + later.seconds, earlier.slowed)
    note = ("does not compile" if later.verdict == NOT_COMPILED else "passes") + \
        f" on the {kind.label} build"
    return Outcome(SURVIVED, f"{earlier.reason}; {note}", earlier.seconds + later.seconds,
                   earlier.slowed)


def judge_all(sample, files, workers_directory, options) -> dict:
    """Every mutant of `sample` judged by the builds of its code, in turn."""
    kinds = build_kinds(options)
    browser = [m for m in sample if m.path in BROWSER_ONLY]
    native = [m for m in sample if m.path not in BROWSER_ONLY]
    if browser and "browser" not in kinds:
        print(f"{len(browser)} mutants of the browser build's files left out (--no-browser)")
    outcomes = run_stage(kinds["plain"], native, files, workers_directory, options)
    pair_files = scalar_pair_files(files)
    for label, chosen in (("scalar-pairs", lambda m: m.path in pair_files),
                          ("sanitizers", lambda m: True)):
        if label not in kinds:
            continue
        again = [m for m in native if outcomes[m].verdict == SURVIVED and chosen(m)]
        later = run_stage(kinds[label], again, files, workers_directory, options)
        for mutant, outcome in later.items():
            outcomes[mutant] = judged_again(outcomes[mutant], outcome, kinds[label])
    if "browser" in kinds:
        # The survivors of the files that the browser build compiles as well
        # are judged by it last: 32-bit sizes, and a memory of its own limit.
        again = [m for m in native if outcomes[m].verdict == SURVIVED and m.path not in NATIVE_ONLY]
        later = run_stage(kinds["browser"], browser + again, files, workers_directory, options)
        for mutant, outcome in later.items():
            if mutant in outcomes:
                outcomes[mutant] = judged_again(outcomes[mutant], outcome, kinds["browser"])
            else:
                if outcome.verdict == KILLED:
                    outcome.verdict = KILLED_BY_BROWSER
                outcomes[mutant] = outcome
    return outcomes
