// The output on its way to the terminal widget: handed on in order, no more
// in flight than the widget parses at once, what waits discarded on request
// while what the widget has taken still shows, and the lines that would
// scroll out of what the widget keeps left out with the screen the same.
//   node --test web/terminal/screen_output_unit_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { inFlightLimit, ScreenOutput } from "./screen_output.mjs";

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// A widget that parses only when told to, of `size` rows and scrollback.
function widget(size = { rows: 24, scrollback: 1000 }) {
    const taken = [];
    const unparsed = [];
    const screen = new ScreenOutput(
        (bytes, parsed) => {
            taken.push(decoder.decode(bytes));
            unparsed.push(parsed);
        },
        () => size,
    );
    const parseAll = () => unparsed.splice(0).forEach((parsed) => parsed());
    // Parses until nothing more is handed on.
    const parseToTheEnd = () => {
        while (unparsed.length > 0) {
            parseAll();
        }
    };
    return { screen, taken, parseAll, parseToTheEnd };
}

test("output is handed on in order, and held back while the widget has a piece's worth to parse", () => {
    const { screen, taken, parseAll } = widget();
    const large = "x".repeat(inFlightLimit);
    screen.show(encoder.encode(large));
    screen.show(encoder.encode("after"));
    assert.deepEqual(taken, [large]);
    parseAll();
    assert.deepEqual(taken, [large, "after"]);
});

test("a large piece goes in pieces of the limit, cut after a line feed where there is one, its callback after the last", () => {
    const { screen, taken, parseToTheEnd } = widget();
    let shown = 0;
    const line = "y".repeat(inFlightLimit / 4 - 2) + "\r\n";
    screen.show(encoder.encode("y".repeat(2.5 * inFlightLimit) + line.repeat(5)), () => (shown += 1));
    parseToTheEnd();
    assert.deepEqual(
        taken.map((piece) => piece.length),
        [inFlightLimit, inFlightLimit, inFlightLimit / 2 + 2 * line.length, 3 * line.length],
    );
    assert.equal(taken.join(""), "y".repeat(2.5 * inFlightLimit) + line.repeat(5));
    assert.equal(shown, 1);
});

test("discarding drops what waits, not what the widget has taken", () => {
    const { screen, taken, parseAll } = widget();
    let shown = 0;
    screen.show(encoder.encode("z".repeat(inFlightLimit)), () => (shown += 1));
    screen.show(encoder.encode("dropped"), () => (shown += 10));
    screen.discard();
    screen.show(encoder.encode("^C"));
    parseAll();
    parseAll();
    assert.deepEqual(taken, ["z".repeat(inFlightLimit), "^C"]);
    assert.equal(shown, 1);
});

// A terminal of `rows` rows and `scrollback` rows above them, as the widget
// treats the bytes that the programs and the page write: printable
// characters, wrapped at `columns`; CR; LF, scrolling at the bottom and
// dropping the oldest row beyond the scrollback; a backspace; ESC [ A, the
// cursor up a row. Its rows, kept and shown, after all the bytes given.
function terminalRows(text, { rows, scrollback, columns = 20 }) {
    const lines = [""];
    let row = 0; // of the cursor, in `lines`
    let column = 0;
    const lineFeed = () => {
        row += 1;
        if (row === lines.length) {
            lines.push("");
            if (lines.length > rows + scrollback) {
                lines.shift();
                row -= 1;
            }
        }
    };
    for (let i = 0; i < text.length; ++i) {
        const character = text[i];
        if (character === "\r") {
            column = 0;
        } else if (character === "\n") {
            lineFeed();
        } else if (character === "\b") {
            column = Math.max(0, column - 1);
        } else if (text.startsWith("\x1b[A", i)) {
            row = Math.max(lines.length - rows, row - 1);
            i += 2;
        } else {
            if (column === columns) {
                lineFeed();
                column = 0;
            }
            lines[row] = lines[row].padEnd(column).slice(0, column) + character + lines[row].slice(column + 1);
            column += 1;
        }
    }
    return { lines, row, column };
}

// Random output as the page shows it: lines of a program, prompts that wait
// on their line, an answer's echo erased, now and then the cursor moved up a
// row, and runs of thousands of short lines.
function randomOutput(seed) {
    let state = seed;
    const random = () => {
        state = (state * 1103515245 + 12345) % 2 ** 31;
        return state / 2 ** 31;
    };
    const writes = [];
    for (let i = 0; i < 300; ++i) {
        const choice = random();
        if (choice < 0.6) {
            writes.push(`line ${i}`.repeat(1 + Math.floor(random() * 4)) + "\r\n");
        } else if (choice < 0.68) {
            writes.push(`prompt ${i} `);
        } else if (choice < 0.76) {
            writes.push("ab\b \b\r\n");
        } else if (choice < 0.8) {
            writes.push("\x1b[Aup\r\n");
        } else if (choice < 0.84) {
            writes.push("lf without cr\n");
        } else {
            writes.push(" \r\n".repeat(Math.floor(random() * 3000)));
        }
    }
    return writes;
}

test("lines that would scroll out of what the widget keeps are left out, the rows it keeps the same", () => {
    const size = { rows: 5, scrollback: 40 };
    for (const seed of [1, 2, 3, 4, 5]) {
        const { screen, taken, parseAll, parseToTheEnd } = widget(size);
        const writes = randomOutput(seed);
        const shown = [];
        // The widget parses now and then, so that output waits and piles up.
        writes.forEach((text, index) => {
            screen.show(encoder.encode(text), () => shown.push(index));
            if (index % 100 === 0) {
                parseAll();
            }
        });
        parseToTheEnd();
        const everything = writes.join("");
        const handedOn = taken.join("");
        assert.deepEqual(terminalRows(handedOn, size), terminalRows(everything, size), `seed ${seed}`);
        assert.ok(handedOn.length < everything.length / 2, `seed ${seed}: ${handedOn.length} of ${everything.length}`);
        assert.deepEqual(
            shown,
            writes.map((_, index) => index),
        );
    }
});

test("only whole lines of plain text from a row's start are left out", () => {
    const size = { rows: 2, scrollback: 3 };
    const after = " \r\n".repeat(2 * size.rows + size.scrollback);
    for (const { name, before, piece, leftOut } of [
        { name: "whole lines", before: "", piece: "a\r\nb\r\n", leftOut: true },
        { name: "after a line that ended", before: "x\r\n", piece: "a\r\n", leftOut: true },
        { name: "after a prompt", before: "prompt ", piece: "a\r\n", leftOut: false },
        { name: "a line fed without a return", before: "", piece: "a\n", leftOut: false },
        { name: "an escape sequence", before: "", piece: "\x1b[Aa\r\n", leftOut: false },
        { name: "a bell", before: "", piece: "a\x07\r\n", leftOut: false },
        { name: "a multibyte character", before: "", piece: "é\r\n", leftOut: false },
    ]) {
        const { screen, taken, parseToTheEnd } = widget(size);
        screen.show(encoder.encode("x".repeat(inFlightLimit - 2) + "\r\n"));
        screen.show(encoder.encode(before));
        screen.show(encoder.encode(piece));
        screen.show(encoder.encode(after));
        parseToTheEnd();
        assert.equal(taken.includes(piece), !leftOut, name);
    }
});

test("a piece stays while the lines after it are too few to scroll it out", () => {
    const size = { rows: 2, scrollback: 3 };
    const { screen, taken, parseToTheEnd } = widget(size);
    screen.show(encoder.encode("x".repeat(inFlightLimit - 2) + "\r\n"));
    screen.show(encoder.encode("kept\r\n"));
    screen.show(encoder.encode(" \r\n".repeat(2 * size.rows + size.scrollback - 1)));
    parseToTheEnd();
    assert.ok(taken.includes("kept\r\n"));
});
