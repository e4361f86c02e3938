"""The run's full report, every mutant with its verdict, and its figures for
the documents: the run, the totals by directory and every survivor, keyed by
the text of the line it changes."""

from __future__ import annotations

import collections
import dataclasses
import datetime
import os

from machine_description import machine_description
from mutation_run.builds import BROWSER_SUITE, build_kinds
from mutation_run.verdicts import (CAUGHT, KILLED, KILLED_BY_BROWSER, KILLED_BY_SANITIZERS,
                                   KILLED_BY_SCALAR_PAIRS, NOT_COMPILED, SURVIVED, TIMED_OUT,
                                   VERDICTS)


def figures(mutants, outcomes, key) -> dict[str, collections.Counter]:
    table: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)
    for mutant in mutants:
        verdict = outcomes[mutant].verdict
        table[key(mutant)][verdict] += 1
        table["all"][verdict] += 1
    return table


def score(counter: collections.Counter) -> str:
    caught = sum(counter[v] for v in CAUGHT)
    judged = caught + counter[SURVIVED]
    return f"{100.0 * caught / judged:.1f} %" if judged else "-"


def figures_table(table, first_column: str = "") -> list[str]:
    lines = [f"| {first_column} | mutants | " + " | ".join(VERDICTS)
             + " | caught of those that compiled |",
             "|---|" + "---:|" * (len(VERDICTS) + 2)]
    for name in sorted(table, key=lambda n: (n == "all", n)):
        c = table[name]
        lines.append(f"| {name} | {sum(c.values())} | "
                     + " | ".join(str(c[v]) for v in VERDICTS) + f" | {score(c)} |")
    return lines


def code_span(text: str) -> str:
    return f"`` {text} ``" if "`" in text else f"`{text}`"


def text_keys(mutants) -> dict:
    """Each mutant's key by the code's text: its file, its line with the
    changed text marked, and the change; the same line written twice in a
    file is told apart by its place among them."""
    keys, seen = {}, collections.Counter()
    for mutant in sorted(mutants, key=lambda m: (m.path, m.offset, m.replacement)):
        change = f"{mutant.original} \u2192 {mutant.replacement or '(removed)'}"
        key = (mutant.path, mutant.marked_line(), change)
        seen[key] += 1
        place = f" (its line's {ordinal(seen[key])} copy in the file)" if seen[key] > 1 else ""
        keys[mutant] = f"{code_span(mutant.marked_line())} {change}{place}"
    return keys


def ordinal(n: int) -> str:
    return f"{n}{'th' if 10 <= n % 100 <= 20 else {1: 'st', 2: 'nd', 3: 'rd'}.get(n % 10, 'th')}"


def by_file_sections(mutants, keys, describe) -> list[str]:
    """A list under each file's name of its mutants' keys, `describe` adding
    what follows each key."""
    if not mutants:
        return ["", "None."]
    lines = []
    for path in sorted({m.path for m in mutants}):
        lines += ["", f"{code_span(path)}:", ""]
        for mutant in [m for m in mutants if m.path == path]:
            lines.append(f"- {keys[mutant]}{describe(mutant)}")
    return lines


@dataclasses.dataclass
class RunFacts:
    """What a report says of the run beside its mutants."""

    tree: str  # the commit tested, without any machine's paths
    started: datetime.datetime
    seconds: float
    load_at_start: float
    load_at_end: float


def sample_description(options) -> str:
    scope = ", ".join(options.paths) if options.paths else "console_io/, numeric/ and solver/"
    if options.all:
        return f"every mutant ({options.candidates}) of {scope}"
    return f"{options.sample_size} of {options.candidates} mutants of {scope}, seed {options.seed}"


def listed(names: list[str]) -> str:
    """The names as a sentence lists them: "a, b and c"."""
    return " and ".join(filter(None, [", ".join(names[:-1]), names[-1]]))


def run_lines(options, facts: RunFacts) -> list[str]:
    kinds = build_kinds(options)
    timeouts = [f"{kind.test_timeout} s on the {label} build" for label, kind in kinds.items()]
    return [
        f"- tree: {facts.tree}",
        f"- finished {(facts.started + datetime.timedelta(seconds=facts.seconds)):%Y-%m-%d %H:%M} "
        f"UTC, after {facts.seconds / 60:.1f} minutes",
        f"- machine: {machine_description()}; load average {facts.load_at_start:.1f} at the "
        f"start, {facts.load_at_end:.1f} at the end",
        f"- sample: {sample_description(options)}",
        f"- builds: {', '.join(kinds)}; {options.jobs} workers each, building with "
        f"{options.build_jobs} jobs and testing with {options.test_jobs}",
        f"- timeout per test: {', '.join(timeouts)}",
        f"- tests left out: {options.exclude_tests or 'none'}; the browser build judging by "
        f"{listed(list(BROWSER_SUITE))} alone",
    ]


def write_report(path, mutants, outcomes, options, facts: RunFacts) -> None:
    """Everything: the figures by directory and by file, then every mutant
    with its verdict, its reason and the line it changed."""
    lines = [
        "# Mutation run",
        "",
        *run_lines(options, facts),
        "",
        "## By directory",
        "",
        *figures_table(figures(mutants, outcomes, lambda m: m.path.split("/")[0] + "/")),
        "",
        "## By file",
        "",
        *figures_table(figures(mutants, outcomes, lambda m: m.path)),
        "",
    ]
    for verdict in [SURVIVED, TIMED_OUT, KILLED_BY_BROWSER, KILLED_BY_SANITIZERS,
                    KILLED_BY_SCALAR_PAIRS, NOT_COMPILED, KILLED]:
        chosen = [m for m in mutants if outcomes[m].verdict == verdict]
        lines += [f"## {verdict.capitalize()} ({len(chosen)})", ""]
        for mutant in chosen:
            slowed = f"; slowed: {outcomes[mutant].slowed}" if outcomes[mutant].slowed else ""
            lines.append(f"- `{mutant.name()}`: {outcomes[mutant].reason}{slowed}")
            lines.append(f"  - line: {code_span(mutant.source_line)}")
        lines.append("")
    write_text(path, "\n".join(lines))


def write_figures(path, mutants, outcomes, options, facts: RunFacts) -> None:
    """The run's figures for the documents: the run, the totals, the figures by
    directory, and every survivor keyed by the code's text, those that slowed
    a test tenfold apart."""
    keys = text_keys(mutants)
    survivors = [m for m in mutants if outcomes[m].verdict == SURVIVED]
    slowed = [m for m in survivors if outcomes[m].slowed]
    lines = [
        "# The last mutation run",
        "",
        "Written by `.ci/mutation --figures`, which docs/mutation-testing.md",
        "describes; a run writes this file anew.",
        "",
        *run_lines(options, facts),
        "",
        "## By directory",
        "",
        *figures_table(figures(mutants, outcomes, lambda m: m.path.split("/")[0] + "/"),
                       "directory"),
        "",
        f"## Survivors ({len(survivors)})",
        "",
        "Each by its file, its line with the changed text between \u27e6 and \u27e7, and",
        "the change.",
        *by_file_sections(survivors, keys, lambda m: ""),
        "",
        f"## Survivors that made a test ten times as slow ({len(slowed)})",
        *by_file_sections(slowed, keys, lambda m: f": {outcomes[m].slowed}"),
        "",
    ]
    write_text(path, "\n".join(lines))


def write_text(path: str, text: str) -> None:
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
