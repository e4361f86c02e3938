"""The programs, from their one home, solver/programs.txt: PROGRAM_COORDINATES
holds, by each program's name and in the file's order, the coordinates of a
point in its problem; PROGRAM_NAMES the names alone."""

from __future__ import annotations

import os

PROGRAMS_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                             "solver", "programs.txt")


def _read_programs() -> dict[str, int]:
    with open(PROGRAMS_FILE) as f:
        lines = [line.split() for line in f if line.strip() and not line.startswith("#")]
    return {name: int(coordinates) for name, coordinates in lines}


PROGRAM_COORDINATES = _read_programs()
PROGRAM_NAMES = tuple(PROGRAM_COORDINATES)
