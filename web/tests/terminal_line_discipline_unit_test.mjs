// The line discipline against what a Linux terminal in canonical mode gives:
// what is echoed, and what each read of the program delivers.
//   node --test web/tests/terminal_line_discipline_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { TerminalLineDiscipline } from "../terminal_line_discipline.mjs";

const decoder = new TextDecoder();

function discipline(options = {}) {
    const seen = { echo: "", interrupts: 0 };
    const lines = new TerminalLineDiscipline({
        echo: (text) => {
            seen.echo += text;
        },
        interrupt: () => {
            seen.interrupts += 1;
        },
        ...options,
    });
    return { lines, seen };
}

// Reads until no input waits; each read's bytes as text.
function readAll(lines, capacity = 1024) {
    const reads = [];
    while (lines.completedInput.length > 0) {
        reads.push(decoder.decode(lines.read(capacity)));
    }
    return reads;
}

const cases = [
    { name: "a typed line", typed: ["1", "2", "\r"], echo: "12\r\n", reads: ["12\n"] },
    { name: "LF ends a line as CR does", typed: ["7\n"], echo: "7\r\n", reads: ["7\n"] },
    { name: "an empty line", typed: ["\r"], echo: "\r\n", reads: ["\n"] },
    {
        name: "Backspace erases the last character",
        typed: ["1", "5", "\x7f", "6", "\r"],
        echo: "15\b \b6\r\n",
        reads: ["16\n"],
    },
    { name: "Ctrl+H erases too", typed: ["ab\b\r"], echo: "ab\b \b\r\n", reads: ["a\n"] },
    { name: "Backspace on an empty line does nothing", typed: ["\x7f\x7f9\r"], echo: "9\r\n", reads: ["9\n"] },
    {
        name: "a character outside the basic plane is erased whole",
        typed: ["x\u{1f600}\x7f\r"],
        echo: "x\u{1f600}\b \b\r\n",
        reads: ["x\n"],
    },
    { name: "UTF-8 bytes of a typed character", typed: ["é\r"], echo: "é\r\n", reads: ["\u00e9\n"] },
    {
        name: "a control character is echoed as ^X and read",
        typed: ["1\x01\r"],
        echo: "1^A\r\n",
        reads: ["1\x01\n"],
    },
    {
        name: "erasing a control character erases its two columns",
        typed: ["\x1b\x7f\r"],
        echo: "^[\b \b\b \b\r\n",
        reads: ["\n"],
    },
    { name: "Ctrl+U erases the line", typed: ["123\x154\r"], echo: "123\b \b\b \b\b \b4\r\n", reads: ["4\n"] },
    {
        name: "a pasted block becomes one read a line",
        typed: ["3\r0\r0\r1\r"],
        echo: "3\r\n0\r\n0\r\n1\r\n",
        reads: ["3\n", "0\n", "0\n", "1\n"],
    },
    {
        name: "the pasted block's last line waits for Enter",
        typed: ["3\r4", "\r"],
        echo: "3\r\n4\r\n",
        reads: ["3\n", "4\n"],
    },
    { name: "Ctrl+D on an empty line is the end of input", typed: ["\x04"], echo: "", reads: [""] },
    {
        name: "Ctrl+D after characters hands them over without LF",
        typed: ["12\x04", "\x04"],
        echo: "12",
        reads: ["12", ""],
    },
    { name: "lines before an end of input are read first", typed: ["5\r\x04"], echo: "5\r\n", reads: ["5\n", ""] },
];

test("the echo and the reads of typed and pasted input", async (t) => {
    for (const { name, typed, echo, reads } of cases) {
        await t.test(name, () => {
            const { lines, seen } = discipline();
            for (const piece of typed) {
                lines.receive(piece);
            }
            assert.equal(seen.echo, echo);
            assert.deepEqual(readAll(lines), reads);
            assert.ok(lines.hasNoInput());
        });
    }
});

test("a read delivers at most its capacity, the rest of the line next", () => {
    const { lines } = discipline();
    lines.receive("123456\r7\r");
    assert.deepEqual(readAll(lines, 4), ["1234", "56\n", "7\n"]);
});

test("a read that waits is answered by the next line", async () => {
    const { lines } = discipline();
    const pending = lines.read(100);
    assert.ok(pending instanceof Promise);
    lines.receive("4");
    lines.receive("2");
    lines.receive("\r");
    assert.equal(decoder.decode(await pending), "42\n");
});

test("a read that waits is answered by Ctrl+D with no bytes", async () => {
    const { lines } = discipline();
    const pending = lines.read(100);
    lines.receive("\x04");
    assert.equal((await pending).length, 0);
});

test("Ctrl+C echoes ^C, discards the input and interrupts", () => {
    const { lines, seen } = discipline();
    lines.receive("1\r2\x03");
    assert.equal(seen.echo, "1\r\n2^C");
    assert.equal(seen.interrupts, 1);
    assert.ok(lines.hasNoInput());
});

test("abandoning a waiting read rejects it with the reason given", async () => {
    const { lines } = discipline();
    const pending = lines.read(100);
    const reason = new Error("stopped");
    lines.abandon(reason);
    await assert.rejects(pending, (error) => error === reason);
});

test("a line longer than the echo limit is read whole; only its start is echoed", () => {
    const { lines, seen } = discipline({ echoLimit: 5 });
    lines.receive("abc");
    lines.receive("defgh");
    lines.receive("\x7f\x7f\x7f\x7f");  // the last erase reaches the echoed part
    lines.receive("XY\r");
    assert.equal(seen.echo, "abcde\b \bX\r\n");
    assert.deepEqual(readAll(lines), ["abcdXY\n"]);
});

test("a pasted line of 50 million digits is read whole, in reads of the capacity", () => {
    const { lines, seen } = discipline();
    const length = 50_000_000;
    lines.receive("7".repeat(length) + "\r");
    assert.equal(seen.echo.length, 8192 + 2);
    let total = 0;
    let reads = 0;
    let last = null;
    while (lines.completedInput.length > 0) {
        last = lines.read(1 << 16);
        total += last.length;
        reads += 1;
    }
    assert.equal(total, length + 1);
    assert.equal(reads, Math.ceil((length + 1) / (1 << 16)));
    assert.equal(last[last.length - 1], 0x0a);
});
