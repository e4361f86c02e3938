"""The machine that a measurement ran on, as the generated figures name it:
the processor, its logical cores, the memory, the system and the compilers,
and no path or host name of the machine; and the tree it measured."""

from __future__ import annotations

import os
import re
import subprocess


def _first_match(path: str, pattern: str) -> str:
    try:
        with open(path) as f:
            match = re.search(pattern, f.read(), re.MULTILINE)
    except OSError:
        return ""
    return match.group(1) if match else ""


def _first_line_of(command: list[str]) -> str:
    try:
        return subprocess.run(command, capture_output=True, text=True).stdout.split("\n")[0]
    except OSError:
        return ""


def machine_description() -> str:
    memory = _first_match("/proc/meminfo", r"^MemTotal:\s*(\d+) kB")
    clock = _first_match("/proc/cpuinfo", r"^cpu MHz\s*:\s*([\d.]+)")
    return ", ".join(filter(None, [
        _first_match("/proc/cpuinfo", r"^model name\s*:\s*(.*)$")
        + (f" at {float(clock) / 1000:.2f} GHz" if clock else ""),
        f"{os.cpu_count()} logical cores",
        f"{int(memory) / 2**20:.0f} GiB" if memory else "",
        _first_match("/etc/os-release", r'^PRETTY_NAME="(.*)"'),
        _first_line_of(["g++", "--version"]),
        _first_line_of(["clang++", "--version"]),
    ]))


def commit_description(revision: str | None = None) -> str:
    """The tree measured: the commit `revision` by its short hash and date, or
    without one the working tree's commit, and whether it has changes not
    committed."""
    repository = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    head = subprocess.run(["git", "-C", repository, "log", "-1", "--format=%h of %cs",
                           revision or "HEAD"],
                          check=True, capture_output=True, text=True).stdout.strip()
    if revision is not None:
        return f"commit {head}"
    changed = subprocess.run(["git", "-C", repository, "status", "--porcelain",
                              "--untracked-files=no"],
                             check=True, capture_output=True, text=True).stdout.strip()
    return f"commit {head}" + (", with changes not committed" if changed else "")
