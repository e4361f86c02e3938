#!/usr/bin/env python3
"""Checks the sentences of docs/performance.md that rest on the benchmarks'
figures against the figures themselves, docs/figures/performance.md, which
bench/report_figures writes. Each claim below quotes the words of the document
that it checks: when the words change, or figures written anew no longer bear
them out, the test fails and names the claim and the figures.

Claims are judged on the figures' medians (bench/figures_file.py reads them),
and on the Met column where they speak of every run.

usage: check_performance_claims.py SOURCE_DIRECTORY

Python 3 with the standard library alone.
"""

from __future__ import annotations

import os
import re
import sys

sys.dont_write_bytecode = True  # no Python caches in the tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench"))
from figures_file import Table, figure, tables_of  # noqa: E402


def whole_program_tables(figures: dict[str, list[Table]], points: int) -> list[Table]:
    tables = [t for t in figures["whole_program_benchmark"]
              if re.search(rf"`, {points} points? \(", t.caption)]
    if not tables:
        raise LookupError(f"no whole-program table of {points} points")
    return tables


def programs_and_floors(table: Table):
    """Each program's row with the row of the floor it is measured against."""
    floors = {"`dynamic_c`": table.row(Contestant="`dynamic_c`"),
              "`static_floor`": table.row(Contestant="`static_floor`")}
    for row in table.rows:
        if row["Contestant"] in ("`build`", "`deb`", "`build_static`", "`tarball`"):
            yield row, floors[row["to"]]


# Each claim: the words of docs/performance.md, and a function of the figures
# that returns what contradicts them, an empty list when nothing does.
def single_point_iterations(figures):
    return [f"{row['Dimension']}-dimensional: {row['Iterations per solve']} iterations"
            for row in figures["solve_benchmark"][0].rows
            if row["Points"] == "1" and row["Iterations per solve"] != "2"]


def slow_convergence(figures):
    return [f"{row['Points']} points, dimension {row['Dimension']}: "
            f"{row['Iterations per solve']} iterations"
            for row in figures["solve_benchmark"][0].rows
            if row["Points"] != "1" and figure(row["Iterations per solve"]).median < 1000]


def critical_path_above_dependent_sums(points: str, least_factor: float):
    def check(figures):
        solve = figures["solve_benchmark"][0]
        wrong = []
        for dimension in ("2", "3"):
            critical = figure(solve.row(Points=points, Dimension=dimension,
                                        Floor="critical path")["Its time"]).median
            sums = figure(solve.row(Points=points, Dimension=dimension,
                                    Floor="dependent sums")["Its time"]).median
            if critical <= least_factor * sums:
                wrong.append(f"dimension {dimension}: the critical path {critical:.3g} s, "
                             f"the dependent sums {sums:.3g} s")
        return wrong
    return check


def solve_at_the_floors(figures):
    return [f"{row['Dimension']}-dimensional against the {row['Floor']}: {row['Ratio']}"
            for row in figures["solve_benchmark"][0].rows
            if row["Points"] == "100" and not 0.9 <= figure(row["Ratio"]).median <= 1.1]


def no_allocation(figures):
    return [f"{row['Points']} points, dimension {row['Dimension']}: "
            f"{row['Allocations per solve']}"
            for row in figures["solve_benchmark"][0].rows if row["Allocations per solve"] != "0"]


def text_to_real_a_quarter_behind_from_chars(figures):
    row = figures["decimal_conversion_benchmark"][0].row(Subject="text_to_real",
                                                         Baseline="from_chars")
    return [] if 1.15 <= figure(row["Ratio"]).median <= 1.35 else [f"ratio {row['Ratio']}"]


def long_line(figures, megabytes: int) -> dict[str, str]:
    return figures["console_reader_benchmark"][0].row(Subject="long_line",
                                                      Argument=f"megabytes {megabytes}")


def reading_grows_less_than_half(figures):
    first = figure(long_line(figures, 1)["Time per byte"]).median
    last = figure(long_line(figures, 100)["Time per byte"]).median
    return [] if last < 1.5 * first else [f"{first:.3g} s per byte at 1 MB, {last:.3g} at 100"]


def gathering_the_cached_line(figures):
    cached = figure(long_line(figures, 1)["Baseline's"]).median
    return [f"{cached:.3g} s per byte at 1 MB, {larger:.3g} at {megabytes}"
            for megabytes in (10, 100)
            if not cached < (larger := figure(long_line(figures, megabytes)["Baseline's"]).median)]


def largest_ratio_at_one_megabyte(figures):
    cached = figure(long_line(figures, 1)["Ratio"]).median
    return [f"ratio {cached:.3f} at 1 MB, {larger:.3f} at {megabytes}"
            for megabytes in (10, 100)
            if not cached > (larger := figure(long_line(figures, megabytes)["Ratio"]).median)]


def against_the_floor(column: str, judge, describe: str):
    def check(figures):
        wrong = []
        for table in whole_program_tables(figures, 100):
            for program, floor in programs_and_floors(table):
                own, floors = figure(program[column]).median, figure(floor[column]).median
                if not judge(own, floors):
                    wrong.append(f"{table.caption.split(',')[0]} {program['Contestant']}: "
                                 f"{own:g} {describe}, {floor['Contestant']} {floors:g}")
        return wrong
    return check


def package_within_its_goal_with_one_point(figures):
    wrong = []
    for table in whole_program_tables(figures, 1):
        rows = [row for row in table.rows if row["Contestant"] == "`deb`"]
        if not rows:
            wrong.append(f"{table.caption.split(',')[0]}: the package's programs not measured")
        elif rows[0]["Met"] != "yes":
            wrong.append(f"{table.caption.split(',')[0]}: ratio {rows[0]['Ratio']}, goal "
                         f"{rows[0]['Goal']}, met: {rows[0]['Met']}")
    return wrong


CLAIMS = [
    ("The problems converge slowly, in thousands of iterations",
     slow_convergence),
    ("a single point is always reached in 2 iterations", single_point_iterations),
    ("the critical path alone takes more than twice that floor's time with one point",
     critical_path_above_dependent_sums("1", 2.0)),
    ("and more than a tenth more with ten", critical_path_above_dependent_sums("10", 1.1)),
    ("With 100 points the solve runs at the floors, within a tenth of each",
     solve_at_the_floors),
    ("A solve makes no allocation (the figures count them)", no_allocation),
    ("`text_to_real` takes about a quarter longer than `std::from_chars`",
     text_to_real_a_quarter_behind_from_chars),
    ("The cost per byte grows by less than half from 1 to 100 MB", reading_grows_less_than_half),
    ("The baseline gathers the 1 MB line faster per byte than the larger ones",
     gathering_the_cached_line),
    ("which is why that ratio is the largest of the three", largest_ratio_at_one_megabyte),
    ("a program makes one system call more than its floor",
     against_the_floor("System calls", lambda own, floor: own == floor + 1, "system calls")),
    ("takes at most a few more page faults, fewer than ten",
     against_the_floor("Minor faults", lambda own, floor: 0 <= own - floor < 10, "faults")),
    ("executes more than three times the floor's instructions",
     against_the_floor("Instructions", lambda own, floor: own > 3 * floor, "instructions")),
    ("package's programs come within their goal of the dynamically linked floor in every run",
     package_within_its_goal_with_one_point),
]


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.split("\n\n")[-2], file=sys.stderr)
        return 2
    source = sys.argv[1]
    with open(os.path.join(source, "docs", "performance.md")) as f:
        prose = " ".join(f.read().split())
    with open(os.path.join(source, "docs", "figures", "performance.md")) as f:
        figures = tables_of(f.read())
    failures = 0
    for words, check in CLAIMS:
        if words not in prose:
            print(f'docs/performance.md no longer says "{words}": check its claim anew')
            failures += 1
            continue
        try:
            wrong = check(figures)
        except (KeyError, LookupError, ValueError) as missing:
            wrong = [f"the figures lack what it rests on: {missing}"]
        for what in wrong:
            print(f'"{words}": the figures say otherwise: {what}')
        failures += bool(wrong)
    print(f"{len(CLAIMS) - failures} of {len(CLAIMS)} claims of docs/performance.md borne out "
          "by docs/figures/performance.md")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
