#!/usr/bin/env python3
"""Runs the examples' test on documents with known mistakes and checks that it
reports exactly those mistakes, with exit status 1: the test of the documents'
examples must be able to fail, and must name the line and both texts.

Usage: check_reported_mistakes.py CHECKER PROGRAM_DIRECTORY (DOCUMENT EXPECTED_REPORT)...
"""

import difflib
import subprocess
import sys


def main():
    checker, programs = sys.argv[1], sys.argv[2]
    pairs = sys.argv[3:]
    failed = False
    for document, expected_report in zip(pairs[0::2], pairs[1::2]):
        run = subprocess.run([sys.executable, checker, "--programs", programs, document],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True)
        with open(expected_report, encoding="utf-8") as file:
            expected = file.read()
        if run.returncode != 1 or run.stdout != expected or run.stderr:
            failed = True
            print(f"{document}: exit status {run.returncode} (1 expected); standard error: {run.stderr!r}")
            sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), run.stdout.splitlines(True),
                                                       expected_report, "the report"))
        else:
            print(f"{document}: reported as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
