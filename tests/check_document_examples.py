#!/usr/bin/env python3
"""Runs the examples of Markdown documents through the built programs.

Every fenced block or table that an HTML comment marks as an example is run,
and what the programs print is compared with what the document shows; the
markers and how a block is read are described in docs/development.md, under
"The documents' examples". Exits with status 1 when any example disagrees,
naming the document, the line, and both texts.

Usage: check_document_examples.py --programs DIR [--source DIR]
           [--address-sanitizer] [--windows-programs DIR] DOCUMENT...
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

sys.dont_write_bytecode = True  # no Python caches in the tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".ci"))
from solver_programs import PROGRAM_NAMES  # noqa: E402

# A command that is only a program's name is a session at a terminal.
TERMINAL_COMMAND = re.compile(r"^(\./build/)?(" + "|".join(PROGRAM_NAMES) + ")$")
MARKER = re.compile(r"^\s*<!--\s*example(.*?)-->\s*$")
FENCE = re.compile(r"^(\s*)(```+)")
# What a program writes to standard error when its input ends while it needs a line.
END_OF_INPUT_REPORT = (b"? FORTRAN Runtime Error:\n? Attempt to read past end of file\n"
                       b"? READ(UNIT=*,...\n")
INVISIBLE_SIGNS = {"␣": " ", "⇥": "\t", "␍": "\r", "⏎": "\n"}
# Separates the output of one command of the script from the next.
OUTPUT_SEPARATOR = re.compile(rb"\x1e([0-9]+)\x1e")
# Below the time-out that ctest gives the test, so that a hang is reported here.
SCRIPT_TIMEOUT_SECONDS = 500
MOST_TYPED_LINES = 1000


@dataclass
class Line:
    number: int  # in the document, from 1
    text: str


@dataclass
class Command:
    number: int  # the document's line of its `$ `
    text: str  # as Bash reads it, continuation lines included
    expected: list  # of Line: what the document shows it printing
    typed: list = field(default_factory=list)  # at a terminal: the lines typed, in order
    # At a terminal: what the screen shows up to and with the last typed line.
    transcript_through_typing: list = field(default_factory=list)


@dataclass
class Table:
    number: int  # the document's line of the marker
    command: str
    compared_columns: list  # from 1: the command prints one line for each
    rows: list  # of (line number, [cell values])


@dataclass
class PackageList:
    number: int  # the document's line of the marker
    group: str  # of .ci/packages
    packages: list  # as the block's install commands name them


@dataclass
class Examples:
    commands: list = field(default_factory=list)
    tables: list = field(default_factory=list)
    package_lists: list = field(default_factory=list)
    blocks_run: int = 0
    not_run: list = field(default_factory=list)  # of (line number, reason)


def decode_cell(cell):
    """The value of a table cell: its code span's text if it is one, with the
    signs of invisible characters replaced by the characters."""
    cell = cell.strip()
    span = re.fullmatch(r"`([^`]*)`", cell)
    value = span.group(1) if span else cell
    for sign, character in INVISIBLE_SIGNS.items():
        value = value.replace(sign, character)
    return value


def split_table_row(text):
    """The cells of a row `| a | b |`, where a `|` inside a code span is text."""
    cells, current, in_code = [], "", False
    for character in text.strip()[1:]:
        if character == "`":
            in_code = not in_code
        if character == "|" and not in_code:
            cells.append(current)
            current = ""
        else:
            current += character
    return cells


def read_fenced_block(lines, start):
    """The lines inside the fence that opens at index `start`, without the
    fence's indentation, and the index after the closing fence."""
    opening = FENCE.match(lines[start])
    indentation, fence = opening.group(1), opening.group(2)
    body = []
    index = start + 1
    while index < len(lines):
        text = lines[index]
        if text.strip() == fence:
            return body, index + 1
        # As Markdown reads it: the fence's indentation, or as much of it as
        # the line has, is not part of the line.
        leading_blanks = len(text) - len(text.lstrip(" "))
        body.append(Line(index + 1, text[min(leading_blanks, len(indentation)):]))
        index += 1
    raise ValueError(f"line {start + 1}: the block is never closed")


def read_session(body, commands):
    """Splits a shell session into its commands and what each prints."""
    index = 0
    if body and not body[0].text.startswith("$ "):
        raise ValueError(f"line {body[0].number}: a session must begin with a command (`$ `)")
    while index < len(body):
        first = body[index]
        text = first.text[2:]
        index += 1
        while index < len(body) and body[index].text.startswith("> "):
            text += "\n" + body[index].text[2:]
            index += 1
        expected = []
        while index < len(body) and not body[index].text.startswith("$ "):
            expected.append(body[index])
            index += 1
        commands.append(Command(first.number, text, expected))


def read_table(lines, start, marker_number, command, columns):
    index = start
    if index + 1 >= len(lines) or not re.match(r"^\s*\|[-| :]+\|\s*$", lines[index + 1]):
        raise ValueError(f"line {marker_number}: the marker is not followed by a table")
    index += 2
    rows = []
    while index < len(lines) and lines[index].strip().startswith("|"):
        rows.append((index + 1, [decode_cell(cell) for cell in split_table_row(lines[index])]))
        index += 1
    return Table(marker_number, command, columns, rows), index


def read_code_block(lines, start, marker_number):
    """The lines of the block that begins at index `start` or after the
    comment lines there, fenced or indented by four blanks, and the index
    after it."""
    index = start
    while index < len(lines) and lines[index].strip().startswith("<!--"):
        index += 1
    if index < len(lines) and FENCE.match(lines[index]):
        body, index = read_fenced_block(lines, index)
        return [line.text for line in body], index
    body = []
    while index < len(lines) and lines[index].startswith("    "):
        body.append(lines[index][4:])
        index += 1
    if not body:
        raise ValueError(f"line {marker_number}: the marker is not followed by a block")
    return body, index


def installed_packages(commands):
    """The packages that the `apt-get install` and `apt install` commands of
    shell lines name, in order, options left out."""
    packages = []
    for command in commands:
        for part in re.split(r"&&|\|\||;|\|", command):
            words = part.split()
            if words[:1] == ["sudo"]:
                words = words[1:]
            if words[:2] in (["apt-get", "install"], ["apt", "install"]):
                packages += [word for word in words[2:] if not word.startswith("-")]
    return packages


def package_groups(source):
    """The groups of `.ci/packages` in the source tree: each name with its
    packages, as apt knows them."""
    with open(os.path.join(source, "cmake", "wasm32-wasi.cmake"), encoding="utf-8") as file:
        llvm_version = re.search(r"^set\(SOLVER_WASM_LLVM_VERSION ([0-9]+)\)$", file.read(), re.M).group(1)
    groups = {}
    with open(os.path.join(source, ".ci", "packages"), encoding="utf-8") as file:
        for line in file:
            group = re.match(r"^([a-z-]+):(.*)$", line)
            if group:
                members = group.group(2).replace("{wasm-llvm}", llvm_version).split()
                groups[group.group(1)] = [member.strip("[]") for member in members]
    return groups


def read_examples(lines, address_sanitizer, windows_programs):
    examples = Examples()
    index = 0
    while index < len(lines):
        marker = MARKER.match(lines[index])
        if not marker:
            # Every fenced block is an example or says why it is not run, so
            # that none is left unchecked by oversight.
            if FENCE.match(lines[index]):
                raise ValueError(f"line {index + 1}: a fenced block without an example marker")
            index += 1
            continue
        marker_number = index + 1
        detail = marker.group(1).strip()
        index += 1
        if detail.startswith("table:"):
            command, separator, columns = detail[len("table:"):].rpartition("=>")
            if not separator or not all(column.isdigit() for column in columns.split()) or not columns.split():
                raise ValueError(f"line {marker_number}: a table marker needs `=> COLUMN...`")
            table, index = read_table(lines, index, marker_number, command.strip(),
                                      [int(column) for column in columns.split()])
            examples.tables.append(table)
            continue
        if detail.startswith(": packages of "):
            body, index = read_code_block(lines, index, marker_number)
            examples.package_lists.append(
                PackageList(marker_number, detail[len(": packages of "):].strip(), installed_packages(body)))
            continue
        if index >= len(lines) or not FENCE.match(lines[index]):
            raise ValueError(f"line {marker_number}: the marker is not followed by a fenced block")
        body, index = read_fenced_block(lines, index)
        if detail.startswith(": not run:"):
            examples.not_run.append((marker_number, detail[len(": not run:"):].strip()))
        elif detail == ": not under AddressSanitizer" and address_sanitizer:
            examples.not_run.append((marker_number, "not under AddressSanitizer"))
        elif detail == ": under Wine" and not windows_programs:
            examples.not_run.append((marker_number, "under Wine, and no Windows programs were given"))
        elif detail in ("", ": not under AddressSanitizer", ": under Wine"):
            read_session(body, examples.commands)
            examples.blocks_run += 1
        else:
            raise ValueError(f"line {marker_number}: unknown marker `{detail}`")
    return examples


def output_lines(data):
    """The lines of a program's output as a document shows them: decoded, each
    without its line feed and without the carriage return before it."""
    text = data.decode("utf-8", errors="backslashreplace")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def environment_for(programs):
    environment = dict(os.environ)
    environment["PATH"] = programs + os.pathsep + environment.get("PATH", "")
    environment["LC_ALL"] = "C.UTF-8"
    return environment


def prepare_scratch(scratch, programs, source, windows_programs):
    os.symlink(programs, os.path.join(scratch, "build"))
    if source:
        os.symlink(os.path.join(source, "docs"), os.path.join(scratch, "docs"))
    if windows_programs:
        # As in the folder of the unpacked zip: the programs beside the files.
        for name in PROGRAM_NAMES:
            os.symlink(os.path.join(windows_programs, name + ".exe"), os.path.join(scratch, name + ".exe"))


def find_typed_lines(command, programs, source, windows_programs):
    """For a session at a terminal, the lines typed, read from the document
    where the program waited for them, and the transcript up to the last of
    them. Runs the program with the first k typed lines and then the end of
    input: what it wrote then is what was on the screen when it waited for
    line k + 1, which the document must show next."""
    transcript = []
    with tempfile.TemporaryDirectory() as scratch:
        prepare_scratch(scratch, programs, source, windows_programs)
        for _ in range(MOST_TYPED_LINES):
            typed_input = "".join(line + "\n" for line in command.typed).encode()
            run = subprocess.run(["bash", "-c", command.text], input=typed_input, capture_output=True,
                                 cwd=scratch, env=environment_for(programs), timeout=SCRIPT_TIMEOUT_SECONDS)
            if run.returncode != 255 or run.stderr != END_OF_INPUT_REPORT:
                break  # the program needed no further line
            screen = output_lines(run.stdout)
            written_since = screen[len(transcript) - len(command.typed):]
            transcript.extend(written_since)
            if len(transcript) >= len(command.expected):
                break  # the document shows no typed line here; the comparison reports it
            typed_line = command.expected[len(transcript)].text
            command.typed.append(typed_line)
            transcript.append(typed_line)
    command.transcript_through_typing = transcript


def restore_status_code():
    """Bash that sets $? and ${PIPESTATUS[@]} to the values saved in __ps."""
    arms = []
    for count in range(1, 10):
        pipeline = " | ".join(f"(exit ${{__ps[{i}]}})" for i in range(count))
        arms.append(f"{count}) {pipeline};;")
    return "case ${#__ps[@]} in " + " ".join(arms) + " esac"


def build_script(examples, scratch):
    parts = ["exec 2>&1", "__ps=(0)"]
    for index, command in enumerate(examples.commands):
        text = command.text
        if TERMINAL_COMMAND.match(text):
            typed_path = os.path.join(scratch, f".typed-{index}")
            with open(typed_path, "w") as typed_file:
                typed_file.write("".join(line + "\n" for line in command.typed))
            text = f"{text} < {shlex.quote(typed_path)}"
        parts.append(f"__ps=(\"${{PIPESTATUS[@]}}\"); printf '\\036{index}\\036'")
        parts.append(restore_status_code())
        parts.append(text)
    for table_index, table in enumerate(examples.tables):
        for row_index, (_, cells) in enumerate(table.rows):
            tag = len(examples.commands) + sum(len(t.rows) for t in examples.tables[:table_index]) + row_index
            arguments = " ".join(shlex.quote(cell) for cell in cells)
            parts.append(f"printf '\\036{tag}\\036'; set -- {arguments}; ( {table.command} )")
    return "\n".join(parts) + "\n"


def run_script(examples, programs, source, windows_programs):
    """Runs every command and row of one document in one Bash script; returns
    the output of each, in order."""
    with tempfile.TemporaryDirectory() as scratch:
        prepare_scratch(scratch, programs, source, windows_programs)
        # From a file: a long document's script is longer than one argument may be.
        script_path = os.path.join(scratch, ".examples.sh")
        with open(script_path, "w", encoding="utf-8") as script_file:
            script_file.write(build_script(examples, scratch))
        run = subprocess.run(["bash", script_path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             cwd=scratch, env=environment_for(programs), timeout=SCRIPT_TIMEOUT_SECONDS)
    pieces = OUTPUT_SEPARATOR.split(run.stdout)
    outputs = {}
    for position in range(1, len(pieces) - 1, 2):
        outputs[int(pieces[position])] = pieces[position + 1]
    return outputs


def show(text):
    return "(no line)" if text is None else repr(text)


def compare(document, first_line_number, expected, actual, failures):
    """Compares the lines a document shows with the lines the programs gave,
    reporting the first line where they differ."""
    for position in range(max(len(expected), len(actual))):
        shown = expected[position].text if position < len(expected) else None
        given = actual[position] if position < len(actual) else None
        if shown != given:
            number = expected[position].number if position < len(expected) else (
                expected[-1].number + 1 if expected else first_line_number + 1)
            failures.append(f"{document}:{number}: the document shows {show(shown)}\n"
                            f"{document}:{number}: the programs give   {show(given)}")
            return


def compare_package_lists(document, package_lists, source, failures):
    """The blocks marked with a group name, together, each of its packages
    once, and no other."""
    groups = package_groups(source)
    for group in dict.fromkeys(listed.group for listed in package_lists):
        marked = [listed for listed in package_lists if listed.group == group]
        named = [package for listed in marked for package in listed.packages]
        members = groups.get(group)
        where = f"{document}:{marked[0].number}"
        if members is None:
            failures.append(f"{where}: .ci/packages has no group {group!r}")
            continue
        problems = []
        twice = sorted({package for package in named if named.count(package) > 1})
        if twice:
            problems.append(f"name {', '.join(twice)} more than once")
        foreign = [package for package in dict.fromkeys(named) if package not in members]
        if foreign:
            problems.append(f"name {', '.join(foreign)}, not of the group")
        left_out = [package for package in members if package not in named]
        if left_out:
            problems.append(f"leave out {', '.join(left_out)}")
        if problems:
            failures.append(f"{where}: the blocks marked `packages of {group}` {'; '.join(problems)}")


def check_document(document, programs, source, package_source, address_sanitizer, windows_programs):
    with open(document, encoding="utf-8") as file:
        lines = file.read().split("\n")
    examples = read_examples(lines, address_sanitizer, windows_programs)
    if not examples.commands and not examples.tables:
        raise ValueError("no example is marked to be run")
    for command in examples.commands:
        if TERMINAL_COMMAND.match(command.text):
            find_typed_lines(command, programs, source, windows_programs)
    outputs = run_script(examples, programs, source, windows_programs)
    failures = []
    for index, command in enumerate(examples.commands):
        actual = output_lines(outputs.get(index, b""))
        if TERMINAL_COMMAND.match(command.text):
            typed_count = len(command.typed)
            written_before = len(command.transcript_through_typing) - typed_count
            actual = command.transcript_through_typing + actual[written_before:]
        compare(document, command.number, command.expected, actual, failures)
    tag = len(examples.commands)
    rows = 0
    for table in examples.tables:
        for number, cells in table.rows:
            rows += 1
            given = "\n".join(output_lines(outputs.get(tag, b"")))
            tag += 1
            if max(table.compared_columns) > len(cells):
                failures.append(f"{document}:{number}: the row has no column {max(table.compared_columns)}")
                continue
            shown = "\n".join(cells[column - 1] for column in table.compared_columns)
            if shown != given:
                failures.append(f"{document}:{number}: the table shows {show(shown)}\n"
                                f"{document}:{number}: the programs give {show(given)}")
    compare_package_lists(document, examples.package_lists, package_source, failures)
    terminal = sum(1 for command in examples.commands if TERMINAL_COMMAND.match(command.text))
    package_note = f", {len(examples.package_lists)} package lists" if examples.package_lists else ""
    print(f"{document}: {examples.blocks_run} blocks run ({len(examples.commands)} commands, "
          f"{terminal} of them sessions at a terminal), {len(examples.tables)} tables "
          f"({rows} rows){package_note} checked; {len(failures)} differences")
    for number, reason in examples.not_run:
        print(f"{document}:{number}: not run: {reason}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--programs", required=True, help="the directory of the built programs")
    parser.add_argument("--source", help="the source tree, whose docs/ the examples may use")
    parser.add_argument("--address-sanitizer", action="store_true",
                        help="the programs are built with AddressSanitizer")
    parser.add_argument("--windows-programs",
                        help="the directory of the Windows programs, for the examples under Wine")
    parser.add_argument("documents", nargs="+")
    arguments = parser.parse_args()
    programs = os.path.realpath(arguments.programs)
    source = os.path.realpath(arguments.source) if arguments.source else None
    # The groups of packages are those of the tree that holds this test.
    package_source = source or os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
    windows_programs = os.path.realpath(arguments.windows_programs) if arguments.windows_programs else None
    for name in PROGRAM_NAMES:
        if not os.access(os.path.join(programs, name), os.X_OK):
            print(f"no program {name} in {programs}", file=sys.stderr)
            return 2
    failures = []
    for document in arguments.documents:
        try:
            failures += check_document(document, programs, source, package_source,
                                       arguments.address_sanitizer, windows_programs)
        except ValueError as error:
            failures.append(f"{document}: {error}")
        except subprocess.TimeoutExpired as timeout:
            failures.append(f"{document}: the examples took more than {timeout.timeout} seconds")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
