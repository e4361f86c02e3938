// The line discipline against what a Linux terminal (a pseudo-terminal with
// the kernel's settings of `stty sane`, IUTF8 on) gives for the same keys:
// what is echoed, and what the program's reads receive.
//   node --test web/terminal/terminal_line_discipline_unit_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { TerminalLineDiscipline } from "./terminal_line_discipline.mjs";

const decoder = new TextDecoder();
const encoder = new TextEncoder();

function discipline(options = {}) {
    const seen = { shown: "", lines: [], interrupts: 0 };
    const lines = new TerminalLineDiscipline({
        display: (bytes) => {
            seen.shown += decoder.decode(bytes);
        },
        deliver: (pieces) => seen.lines.push(pieces.map((bytes) => decoder.decode(bytes)).join("")),
        discardOutput: () => {
            seen.shown += "[discarded]";
        },
        interrupt: () => {
            seen.interrupts += 1;
        },
        ...options,
    });
    return { lines, seen };
}

// Each case: what the program wrote before (output), the pieces typed, what
// the screen was sent (the output's included) and the lines delivered. The
// expected bytes are a Linux pseudo-terminal's for the same bytes.
const cases = [
    { name: "a typed line", typed: ["1", "2", "\r"], shown: "12\r\n", lines: ["12\n"] },
    { name: "LF ends a line as CR does", typed: ["7\n"], shown: "7\r\n", lines: ["7\n"] },
    { name: "an empty line", typed: ["\r"], shown: "\r\n", lines: ["\n"] },
    {
        name: "Backspace erases the last character",
        typed: ["1", "5", "\x7f", "6", "\r"],
        shown: "15\b \b6\r\n",
        lines: ["16\n"],
    },
    { name: "Ctrl+H is a character of its own", typed: ["\b\r"], shown: "^H\r\n", lines: ["\b\n"] },
    { name: "Backspace on an empty line does nothing", typed: ["\x7f\x7f9\r"], shown: "9\r\n", lines: ["9\n"] },
    {
        name: "a character outside the basic plane is erased whole",
        typed: ["x\u{1f600}\x7f\r"],
        shown: "x\u{1f600}\b \b\r\n",
        lines: ["x\n"],
    },
    {
        name: "a character of two UTF-8 bytes is erased whole",
        typed: ["xé\x7f\r"],
        shown: "xé\b \b\r\n",
        lines: ["x\n"],
    },
    { name: "UTF-8 bytes of a typed character", typed: ["é\r"], shown: "é\r\n", lines: ["\u00e9\n"] },
    {
        name: "a control character is echoed as ^X and read",
        typed: ["1\x01\r"],
        shown: "1^A\r\n",
        lines: ["1\x01\n"],
    },
    { name: "an arrow key's sequence is echoed and read", typed: ["\x1b[A\r"], shown: "^[[A\r\n", lines: ["\x1b[A\n"] },
    {
        name: "erasing a control character erases its two columns",
        typed: ["\x01\x7f\r"],
        shown: "^A\b \b\b \b\r\n",
        lines: ["\n"],
    },
    { name: "a tab is echoed as a tab", typed: ["1\t2\r"], shown: "1\t2\r\n", lines: ["1\t2\n"] },
    {
        name: "erasing a tab backs up to where it began",
        typed: ["ab\t\x7f\r"],
        shown: "ab\t\b\b\b\b\b\b\r\n",
        lines: ["ab\n"],
    },
    {
        name: "erasing a tab counts from the column the line began in",
        output: "abc",
        typed: ["\t\x7f\r"],
        shown: "abc\t\b\b\b\b\b\r\n",
        lines: ["\n"],
    },
    {
        name: "erasing a tab after a line of output counts from its start",
        output: "a\n",
        typed: ["\t\x7f\r"],
        shown: "a\r\n\t\b\b\b\b\b\b\b\b\r\n",
        lines: ["\n"],
    },
    {
        name: "erasing a tab counts from the tab before it, and a control character's two columns",
        typed: ["1\t2\t\x7f\x7f\x7f\r", "a\x01\t\x7f\r"],
        shown: "1\t2\t" + "\b".repeat(7) + "\b \b" + "\b".repeat(7) + "\r\na^A\t\b\b\b\b\b\r\n",
        lines: ["1\n", "a\x01\n"],
    },
    {
        name: "Ctrl+W erases blanks and punctuation, then a word",
        typed: ["3, 1.5\x17\x17\r"],
        shown: "3, 1.5" + "\b \b".repeat(3) + "\r\n",
        lines: ["3, \n"],
    },
    { name: "Ctrl+U erases the line", typed: ["123\x154\r"], shown: "123\b \b\b \b\b \b4\r\n", lines: ["4\n"] },
    {
        name: "Ctrl+U erases a tab as Backspace does",
        typed: ["a\tb\x15\r"],
        shown: "a\tb\b \b" + "\b".repeat(7) + "\b \b\r\n",
        lines: ["\n"],
    },
    {
        name: "a pasted block becomes one line each",
        typed: ["3\r0\r0\r1\r"],
        shown: "3\r\n0\r\n0\r\n1\r\n",
        lines: ["3\n", "0\n", "0\n", "1\n"],
    },
    {
        name: "the pasted block's last line waits for Enter",
        typed: ["3\r4", "\r"],
        shown: "3\r\n4\r\n",
        lines: ["3\n", "4\n"],
    },
    { name: "Ctrl+D on an empty line is the end of input", typed: ["\x04"], shown: "", lines: [""] },
    {
        name: "Ctrl+D after characters hands them over without LF",
        typed: ["12\x04", "\x04"],
        shown: "12",
        lines: ["12", ""],
    },
    { name: "lines before an end of input come first", typed: ["5\r\x04"], shown: "5\r\n", lines: ["5\n", ""] },
    {
        name: "the program's LF is shown as CR LF, its CR LF as CR CR LF",
        output: "? Error\n? READ\r\n",
        typed: [],
        shown: "? Error\r\n? READ\r\r\n",
        lines: [],
    },
];

test("the echo and the lines of typed and pasted input", async (t) => {
    for (const { name, output = "", typed, shown, lines: delivered } of cases) {
        await t.test(name, () => {
            const { lines, seen } = discipline();
            lines.write(encoder.encode(output));
            for (const piece of typed) {
                lines.receive(piece);
            }
            assert.equal(seen.shown, shown);
            assert.deepEqual(seen.lines, delivered);
        });
    }
});

test("Ctrl+C discards the line being edited and the output waiting, echoes ^C and interrupts", () => {
    const { lines, seen } = discipline();
    lines.receive("1\r2\x03");
    assert.equal(seen.shown, "1\r\n2[discarded]^C");
    assert.deepEqual(seen.lines, ["1\n"]);
    assert.equal(seen.interrupts, 1);
    lines.receive("\r");
    assert.deepEqual(seen.lines, ["1\n", "\n"]);
});

// Unlike Linux, which suspends, quits or pauses the program for them, the
// discipline keeps these keys as characters of the line.
test("Ctrl+Z, Ctrl+\\ and Ctrl+S are characters of the line, which interrupt nothing", () => {
    for (const [key, echo] of [
        ["\x1a", "^Z"],
        ["\x1c", "^\\"],
        ["\x13", "^S"],
    ]) {
        const { lines, seen } = discipline();
        lines.receive(`1${key}\r`);
        assert.deepEqual(seen, { shown: `1${echo}\r\n`, lines: [`1${key}\n`], interrupts: 0 }, echo);
    }
});

test("what follows Ctrl+C in a pasted piece goes with the interrupted program", () => {
    const { lines, seen } = discipline();
    lines.receive("1\x032\r");
    assert.equal(seen.shown, "1[discarded]^C");
    assert.deepEqual(seen.lines, []);
    assert.equal(seen.interrupts, 1);
});

test("a line longer than the echo limit is read whole; only its start is echoed", () => {
    const { lines, seen } = discipline({ echoLimit: 5 });
    lines.receive("abc");
    lines.receive("defgh");
    lines.receive("\x7f\x7f\x7f\x7f"); // the last erase reaches the echoed part
    lines.receive("XY\r");
    assert.equal(seen.shown, "abcde\b \bX\r\n");
    assert.deepEqual(seen.lines, ["abcdXY\n"]);
});

test("a pasted line of 50 million digits is delivered whole", () => {
    const { lines, seen } = discipline();
    const length = 50_000_000;
    lines.receive("7".repeat(length) + "\r");
    assert.equal(seen.shown.length, 8192 + 2);
    assert.equal(seen.lines.length, 1);
    assert.equal(seen.lines[0].length, length + 1);
    assert.ok(seen.lines[0].endsWith("77\n"));
});
