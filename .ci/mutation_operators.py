"""The mutants of a C++ source file: where one small change can be made, and what it is.

Only code is changed: comments, string and character literals and preprocessor
lines are blanked out before any operator is looked for, so that no mutant
falls inside them. The code is laid out by clang-format, which puts one blank
on each side of every binary operator and none around a template's angle
brackets, a reference or pointer declarator or a unary operator; a binary
operator is therefore recognised as a run of operator characters with
whitespace on both sides.

The operators known, each with what it becomes:

  relational   <  -> <=, >     <= -> <, >     >  -> >=, <     >= -> >, <
               == -> !=        != -> ==
  arithmetic   +  -> -         -  -> +        *  -> /         /  -> *      % -> /
               += -> -=        -= -> +=       *= -> /=        /= -> *=
               ++ -> --        -- -> ++       unary - removed (-x -> x)
  bitwise      &  -> |         |  -> &        ^  -> |         << -> >>     >> -> <<
               &= -> |=        |= -> &=
  boolean      && -> ||        || -> &&       ! removed (!x -> x)
               true -> false   false -> true
  constant     an integer literal n -> n + 1 and n - 1 (n - 1 only when n > 0), in its
               own base and with its own suffix; this covers array bounds and loop
               bounds written as literals. Floating literals are left alone.

A loop bound written as a comparison is changed by the relational operators.
"""

from __future__ import annotations

import dataclasses
import re

RELATIONAL = {
    "<": ["<=", ">"],
    "<=": ["<", ">"],
    ">": [">=", "<"],
    ">=": [">", "<"],
    "==": ["!="],
    "!=": ["=="],
}
ARITHMETIC = {
    "+": ["-"],
    "-": ["+"],
    "*": ["/"],
    "/": ["*"],
    "%": ["/"],
    "+=": ["-="],
    "-=": ["+="],
    "*=": ["/="],
    "/=": ["*="],
}
BITWISE = {
    "&": ["|"],
    "|": ["&"],
    "^": ["|"],
    "<<": [">>"],
    ">>": ["<<"],
    "&=": ["|="],
    "|=": ["&="],
}
BOOLEAN = {
    "&&": ["||"],
    "||": ["&&"],
}
BINARY_OPERATORS = {
    **{op: ("relational", r) for op, r in RELATIONAL.items()},
    **{op: ("arithmetic", r) for op, r in ARITHMETIC.items()},
    **{op: ("bitwise", r) for op, r in BITWISE.items()},
    **{op: ("boolean", r) for op, r in BOOLEAN.items()},
}

OPERATOR_CHARACTERS = set("<>=!+-*/%&|^")
IDENTIFIER_CHARACTERS = re.compile(r"[A-Za-z0-9_]")


@dataclasses.dataclass(frozen=True)
class Mutant:
    path: str  # relative to the root of the tree
    offset: int  # of the original text in the file, in characters
    original: str
    replacement: str
    kind: str  # relational, arithmetic, bitwise, boolean or constant
    line: int
    column: int
    source_line: str  # the whole original line, stripped
    source_column: int  # where the original text starts in `source_line`

    def name(self) -> str:
        replacement = self.replacement if self.replacement else "(removed)"
        return (
            f"{self.path}:{self.line}:{self.column} {self.kind} "
            f"{self.original} -> {replacement}"
        )

    def marked_line(self) -> str:
        """The stripped line with the text that the mutant changes between
        brackets: the mutant's place by the code's text, not its line number."""
        end = self.source_column + len(self.original)
        return (f"{self.source_line[:self.source_column]}\u27e6{self.original}\u27e7"
                f"{self.source_line[end:]}")

    def apply(self, text: str) -> str:
        end = self.offset + len(self.original)
        if text[self.offset : end] != self.original:
            raise ValueError(f"{self.name()}: the file no longer holds {self.original!r} there")
        return text[: self.offset] + self.replacement + text[end:]


@dataclasses.dataclass
class CodeView:
    """The text with everything that is not code replaced by blanks, position for
    position, and the integer literals found in the code."""

    code: str
    integer_literals: list[tuple[int, str]]


def _blank(characters: list[str], start: int, end: int) -> None:
    for i in range(start, end):
        if characters[i] != "\n":
            characters[i] = " "


def _number_end(text: str, start: int) -> int:
    """The end of the preprocessing number that starts at `start`: digits,
    letters, digit separators, points and the sign of an exponent."""
    i = start + 1
    while i < len(text):
        c = text[i]
        if c.isalnum() or c in "_.":
            i += 1
        elif c == "'" and i + 1 < len(text) and text[i + 1].isalnum():
            i += 1  # a digit separator
        elif c in "+-" and text[i - 1] in "eEpP":
            i += 1  # the sign of an exponent, as a preprocessing number takes it
        else:
            break
    return i


def code_view(text: str) -> CodeView:
    characters = list(text)
    literals: list[tuple[int, str]] = []
    i = 0
    at_line_start = True
    n = len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            at_line_start = True
            i += 1
            continue
        if c in " \t":
            i += 1
            continue
        if at_line_start and c == "#":
            end = i
            while end < n and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            _blank(characters, i, min(end, n))
            i = end
            continue
        at_line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            _blank(characters, i, end)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            _blank(characters, i, end)
            i = end
        elif c == "R" and text.startswith('R"', i):
            delimiter_end = text.find("(", i + 2)
            delimiter = text[i + 2 : delimiter_end]
            end = text.find(")" + delimiter + '"', delimiter_end) + len(delimiter) + 2
            _blank(characters, i, end)
            i = end
        elif c in "\"'":
            end = i + 1
            while end < n and text[end] != c:
                end += 2 if text[end] == "\\" else 1
            _blank(characters, i, end + 1)
            i = end + 1
        elif c.isalpha() or c == "_":
            end = i
            while end < n and IDENTIFIER_CHARACTERS.match(text[end]):
                end += 1
            i = end  # a string prefix such as u8 is followed by its literal
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            end = _number_end(text, i)
            literals.append((i, text[i:end]))
            i = end
        else:
            i += 1
    return CodeView("".join(characters), literals)


_INTEGER_LITERAL = re.compile(
    r"(?P<digits>0[xX][0-9A-Fa-f']+|0[bB][01']+|[0-9][0-9']*)(?P<suffix>[uUlLzZ]*)\Z"
)


def _integer_variants(literal: str) -> list[str]:
    match = _INTEGER_LITERAL.match(literal)
    if not match:
        return []  # a floating literal, or a user-defined one
    digits = match.group("digits").replace("'", "")
    suffix = match.group("suffix")
    if digits[:2].lower() == "0x":
        value, written = int(digits, 16), lambda v: f"0x{v:X}"
    elif digits[:2].lower() == "0b":
        value, written = int(digits, 2), lambda v: f"0b{v:b}"
    elif len(digits) > 1 and digits.startswith("0"):
        value, written = int(digits, 8), lambda v: f"0{v:o}"
    else:
        value, written = int(digits), str
    variants = [written(value + 1) + suffix]
    if value > 0:
        variants.append(written(value - 1) + suffix)
    return variants


def mutants_of(path: str, text: str) -> list[Mutant]:
    view = code_view(text)
    code = view.code
    line_starts = [0] + [m.end() for m in re.finditer("\n", text)]
    lines = text.split("\n")
    found: list[Mutant] = []

    def add(offset: int, original: str, replacement: str, kind: str) -> None:
        line = _line_of(line_starts, offset)
        indentation = len(lines[line]) - len(lines[line].lstrip())
        found.append(
            Mutant(
                path=path,
                offset=offset,
                original=original,
                replacement=replacement,
                kind=kind,
                line=line + 1,
                column=offset - line_starts[line] + 1,
                source_line=lines[line].strip(),
                source_column=offset - line_starts[line] - indentation,
            )
        )

    # Binary operators: a run of operator characters between whitespace.
    for match in re.finditer(r"(?<=\s)[<>=!+\-*/%&|^]+(?=\s)", code):
        if match.group() in BINARY_OPERATORS:
            kind, replacements = BINARY_OPERATORS[match.group()]
            for replacement in replacements:
                add(match.start(), match.group(), replacement, kind)

    # Increments and decrements, before or after their operand.
    for match in re.finditer(r"\+\+|--", code):
        before = code[match.start() - 1] if match.start() > 0 else " "
        after = code[match.end()] if match.end() < len(code) else " "
        if before in OPERATOR_CHARACTERS or after in OPERATOR_CHARACTERS:
            continue
        add(match.start(), match.group(), "--" if match.group() == "++" else "++", "arithmetic")

    # Unary minus and logical not: directly before their operand, and not
    # after an operand of their own (which would make them binary).
    for match in re.finditer(r"[-!](?=[A-Za-z_(])", code):
        before = code[match.start() - 1] if match.start() > 0 else " "
        if before.isalnum() or before in "_)]" or before in OPERATOR_CHARACTERS:
            continue
        kind = "arithmetic" if match.group() == "-" else "boolean"
        add(match.start(), match.group(), "", kind)

    for match in re.finditer(r"\b(true|false)\b", code):
        add(match.start(), match.group(), "false" if match.group() == "true" else "true", "boolean")

    for offset, literal in view.integer_literals:
        before = code[offset - 1] if offset > 0 else " "
        if IDENTIFIER_CHARACTERS.match(before):
            continue
        for variant in _integer_variants(literal):
            add(offset, literal, variant, "constant")

    found.sort(key=lambda m: (m.offset, m.replacement))
    return found


def _line_of(line_starts: list[int], offset: int) -> int:
    low, high = 0, len(line_starts) - 1
    while low < high:
        middle = (low + high + 1) // 2
        if line_starts[middle] <= offset:
            low = middle
        else:
            high = middle - 1
    return low
