#!/usr/bin/env python3
"""Runs the examples of the manual pages, as a reader sees them, through the
built programs.

Each page is rendered the ways a user reads it: by man-db's `man -l` at 80
columns in a UTF-8 and in an ASCII locale, and by mandoc in UTF-8 and ASCII.
Every rendering must come out without a complaint and with no line wider than
80 columns. The shell sessions of the rendering (an indented block whose first
line begins with `$ `) are handed, as Markdown examples, to the test of the
documents' examples (tests/check_document_examples.py, described in
docs/development.md), which runs them through the programs and compares every
line. A line that shows only the middle dot of the pages (a full stop in
ASCII) stands for a line of one blank; an empty line is an empty line. A
difference names the page, the rendering, its line and both texts.

Usage: check_manual_page_examples.py --programs DIR --document-checker FILE
           [--man MAN] [--mandoc MANDOC] PAGE...
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass

PAGE_WIDTH = 80
# The sign of a line of one blank, as each character set renders \(pc.
BLANK_LINE_SIGNS = {"utf-8": "\u00b7", "ascii": "."}
# Overstriking, as mandoc marks bold and underlined characters.
OVERSTRIKE = re.compile(".\b")
COMMAND_LINE = re.compile(r"^( +)\$ ")


@dataclass
class Rendering:
    name: str
    command: list
    environment: dict
    character_set: str


def renderings_of(page, man, mandoc):
    base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/")}
    renderings = []
    if man:
        for locale, character_set in (("C.UTF-8", "utf-8"), ("C", "ascii")):
            environment = dict(base, LC_ALL=locale, MANWIDTH=str(PAGE_WIDTH), MANPAGER="cat")
            renderings.append(Rendering(f"man -l in the locale {locale}", [man, "-l", "-P", "cat", page],
                                        environment, character_set))
    if mandoc:
        for device, character_set in (("utf8", "utf-8"), ("ascii", "ascii")):
            renderings.append(Rendering(f"mandoc -T {device}", [mandoc, "-T", device, page],
                                        dict(base, LC_ALL="C.UTF-8"), character_set))
    return renderings


def render(rendering):
    """The lines of the page as the reader sees them, or a complaint."""
    run = subprocess.run(rendering.command, env=rendering.environment, capture_output=True,
                         stdin=subprocess.DEVNULL, timeout=60)
    if run.returncode != 0 or run.stderr:
        return None, (f"exit status {run.returncode}, standard error "
                      f"{run.stderr.decode(errors='backslashreplace')!r}")
    text = OVERSTRIKE.sub("", run.stdout.decode(rendering.character_set, errors="replace"))
    return text.split("\n"), None


def sessions_of(lines):
    """The shell sessions of a rendered page: for each, the number of its
    first line (from 1) and its lines without the block's indentation."""
    sessions = []
    index = 0
    while index < len(lines):
        command = COMMAND_LINE.match(lines[index])
        if not command:
            index += 1
            continue
        indentation = command.group(1)
        first = index
        while index < len(lines) and (lines[index] == "" or lines[index].startswith(indentation)):
            index += 1
        block = [line[len(indentation):] for line in lines[first:index]]
        while block and block[-1] == "":
            block.pop()
        sessions.append((first + 1, block))
    return sessions


def as_markdown(sessions, blank_line_sign):
    """The sessions as marked Markdown blocks, and for each Markdown line the
    rendered line it comes from."""
    markdown, origin = [], {}
    for first_line, block in sessions:
        markdown += ["<!-- example -->", "```"]
        for offset, line in enumerate(block):
            origin[len(markdown) + 1] = first_line + offset
            markdown.append(" " if line == blank_line_sign else line)
        markdown += ["```", ""]
    return "\n".join(markdown) + "\n", origin


def check_rendering(page, rendering, programs, document_checker, scratch):
    """The differences of one rendering of a page, and its sessions as the
    examples' test read them; prints what it checked."""
    label = f"{os.path.basename(page)} ({rendering.name})"
    lines, complaint = render(rendering)
    if complaint:
        return [f"{label}: does not render cleanly: {complaint}"], None
    failures = []
    for number, line in enumerate(lines, start=1):
        if len(line) > PAGE_WIDTH:
            failures.append(f"{label}:{number}: {len(line)} columns, more than {PAGE_WIDTH}: {line!r}")
    sessions = sessions_of(lines)
    if not sessions:
        return failures + [f"{label}: shows no shell session"], None
    markdown, origin = as_markdown(sessions, BLANK_LINE_SIGNS[rendering.character_set])
    document = os.path.join(scratch, "examples.md")
    with open(document, "w", encoding="utf-8") as file:
        file.write(markdown)
    run = subprocess.run([sys.executable, document_checker, "--programs", programs, document],
                         capture_output=True, text=True, timeout=1200)
    if run.returncode not in (0, 1):
        return failures + [f"{label}: the examples' test fails: {run.stdout}{run.stderr}"], markdown

    def on_page(match):
        number = int(match.group(1))
        return f"{label}:{origin[number]}:" if number in origin else f"{label}, after its sessions:"

    report = re.sub(re.escape(document) + r":([0-9]+):", on_page, run.stdout)
    report = report.replace(document, label).rstrip("\n")
    if run.returncode == 0:
        print(report)
        return failures, markdown
    return failures + [report or f"{label}: the examples' test fails: {run.stderr}"], markdown


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--programs", required=True, help="the directory of the built programs")
    parser.add_argument("--document-checker", required=True, help="tests/check_document_examples.py")
    parser.add_argument("--man", help="man-db's man")
    parser.add_argument("--mandoc", help="mandoc")
    parser.add_argument("pages", nargs="+")
    arguments = parser.parse_args()
    if not arguments.man and not arguments.mandoc:
        print("neither man nor mandoc given: nothing renders the pages", file=sys.stderr)
        return 2
    programs = os.path.realpath(arguments.programs)
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for page in arguments.pages:
            # Every rendering must show the same sessions, so that none of
            # them can drop or change one unseen.
            first_rendering, first_sessions = None, None
            for rendering in renderings_of(os.path.realpath(page), arguments.man, arguments.mandoc):
                page_failures, sessions = check_rendering(page, rendering, programs,
                                                          arguments.document_checker, scratch)
                failures += page_failures
                if first_rendering is None:
                    first_rendering, first_sessions = rendering, sessions
                elif sessions != first_sessions:
                    failures.append(f"{os.path.basename(page)}: {rendering.name} shows other sessions "
                                    f"than {first_rendering.name}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
