#!/usr/bin/env python3
"""Checks every mention of the project's version in the source tree against
the version that CMake's project() gives, its one home: the packages' file
names that the documents show (the package's name, then an underscore or a
hyphen and the version), the name and version in a heading (a blank between
them), and the newest entry of the
Debian changelog, packaging/changelog, whose older entries are its history.
Fails naming the file and line of each mention of another version, and when
it finds no mention at all, as when the packages' names have changed and the
patterns no longer see them.

usage: check_version_mentions.py VERSION SOURCE_DIRECTORY

Python 3 with the standard library alone.
"""

from __future__ import annotations

import os
import re
import sys

PACKAGE = "weber-point-solvers"
# The package's name, then its version after an underscore, a hyphen, a blank
# or a blank and a bracket (the changelog's form).
MENTION = re.compile(re.escape(PACKAGE) + r"(?:[_-]| \(?)(\d+(?:\.\d+)+)(?!\.?\d)")
CHANGELOG = os.path.join("packaging", "changelog")
# What is not the project's own text: builds, version control, npm's modules.
SKIPPED_DIRECTORIES = re.compile(r"^(build.*|\.git|node_modules|__pycache__)$")


def text_files(source: str):
    for directory, subdirectories, files in os.walk(source):
        subdirectories[:] = sorted(d for d in subdirectories if not SKIPPED_DIRECTORIES.match(d))
        for name in sorted(files):
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                content = f.read()
            if b"\0" not in content:
                yield os.path.relpath(path, source), content.decode("utf-8", "replace")


def mentions(relative: str, text: str):
    """(line number, version) of each mention; of the changelog, only its
    newest entry, the first line."""
    lines = text.splitlines()
    if relative == CHANGELOG:
        lines = lines[:1]
    for number, line in enumerate(lines, start=1):
        for match in MENTION.finditer(line):
            yield number, match.group(1)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[-2], file=sys.stderr)
        return 2
    version, source = sys.argv[1], sys.argv[2]
    checked, wrong = 0, 0
    for relative, text in text_files(source):
        for number, mentioned in mentions(relative, text):
            checked += 1
            if mentioned != version:
                print(f"{relative}:{number}: version {mentioned}, where the project's "
                      f"(CMakeLists.txt) is {version}")
                wrong += 1
    if checked == 0:
        print(f"no mention of {PACKAGE} and a version found in {source}")
        return 1
    print(f"{checked} mentions of the version checked, {wrong} of another")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
