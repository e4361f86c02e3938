"""The figures file, docs/figures/performance.md, as bench/report_figures
writes it and as its readers read it back: tables under a heading per
benchmark, each after a line that names it, whose figures read
"5.79 ns (5.76 ns to 5.83 ns)", the median over the runs with the least and
the greatest, or a count that every run gave alike ("589").

Python 3 with the standard library alone.
"""

from __future__ import annotations

import re
import statistics
from dataclasses import dataclass

UNITS = {"ns": 1e-9, "µs": 1e-6, "ms": 1e-3, "s": 1.0, "KiB": 1.0, "": 1.0}
NUMBER = r"-?[\d,]+(?:\.\d+)?"
FIGURE = re.compile(rf"^({NUMBER}) ?([a-zµKiB]*)(?: \(({NUMBER}) ?\S* to ({NUMBER}) ?\S*\))?$")
# The columns that say which row of a table it is.
ROW_NAMES = ("Points", "Dimension", "Floor", "Subject", "Baseline", "Argument", "Contestant")


@dataclass
class Spread:
    """A figure over the runs: the median, the least and the greatest."""

    median: float
    least: float
    greatest: float

    @staticmethod
    def of(values: list[float]) -> "Spread":
        return Spread(statistics.median(values), min(values), max(values))

    def text(self, show) -> str:
        """The median shown by `show`, the least and the greatest after it:
        "1.003 (0.986 to 1.010)"."""
        return f"{show(self.median)} ({show(self.least)} to {show(self.greatest)})"

    def count(self) -> str:
        """A count, given once when every run gave the same."""
        whole = lambda value: f"{value:.0f}"  # noqa: E731
        return whole(self.median) if self.least == self.greatest else self.text(whole)


def figure(cell: str) -> Spread:
    """The figure that a cell shows, in seconds for a time."""
    match = FIGURE.match(cell.strip())
    if not match:
        raise ValueError(f"not a figure: {cell!r}")
    number, unit, least, greatest = match.groups()
    return Spread(*(float(text.replace(",", "")) * UNITS[unit]
                    for text in (number, least or number, greatest or number)))


@dataclass
class Table:
    caption: str  # the line before the table, or its section's benchmark
    rows: list[dict[str, str]]

    def row(self, **cells: str) -> dict[str, str]:
        found = [row for row in self.rows if all(row[k] == v for k, v in cells.items())]
        if len(found) != 1:
            raise LookupError(f"{self.caption}: {len(found)} rows with {cells}")
        return found[0]


def tables_of(text: str) -> dict[str, list[Table]]:
    """The tables of a figures file, by the benchmark of their section
    ("solve_benchmark")."""
    sections: dict[str, list[Table]] = {}
    section = caption = ""
    header: list[str] = []
    for line in text.splitlines():
        heading = re.match(r"^## .*\(`(\w+)`\)$", line)
        if heading:
            section = caption = heading.group(1)
            sections[section] = []
        elif line.startswith("|") and not header:
            header = [cell.strip() for cell in line.strip().strip("|").split("|")]
            sections[section].append(Table(caption, []))
        elif line.startswith("|---"):
            continue
        elif line.startswith("|"):
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            sections[section][-1].rows.append(dict(zip(header, cells)))
        else:
            header = []
            if line.strip():
                caption = line.strip()
    return sections


def figures_with_ranges(text: str) -> dict[tuple, Spread]:
    """Every figure of a figures file that has a range, by its table, its row
    and its column."""
    figures = {}
    for section, tables in tables_of(text).items():
        for table in tables:
            for row in table.rows:
                name = tuple(row[column] for column in ROW_NAMES if column in row)
                for column, cell in row.items():
                    if " to " in cell:
                        key = (section, table.caption.split(" (")[0], name, column)
                        figures[key] = figure(cell)
    return figures


def outside_the_ranges(earlier: str, later: str) -> tuple[int, list[str]]:
    """How many figures with a range the two files share, and those of the
    later file whose median lies outside the range of the same figure in the
    earlier one, each described on a line."""
    before = figures_with_ranges(earlier)
    shared = 0
    lines = []
    for key, now in figures_with_ranges(later).items():
        then = before.get(key)
        if then is None:
            continue
        shared += 1
        if not then.least <= now.median <= then.greatest:
            _, caption, name, column = key
            lines.append(f"{caption}, {' '.join(name)}, {column}: {now.median:.4g}, "
                         f"where the earlier run had {then.least:.4g} to {then.greatest:.4g}")
    return shared, lines
