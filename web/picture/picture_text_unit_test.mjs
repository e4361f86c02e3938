// The picture's words: lines broken between words and never inside a place,
// the solution line as the picture writes it, the error report's message.
//   node --test web/picture/picture_text_unit_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { reportMessage, solutionText, wrappedLines } from "./picture_text.mjs";

// Every character 7 pixels wide.
const measure = (text) => 7 * text.length;

describe("lines that fit a width", () => {
    const note = "start point off the picture, about 5810 away, near (5000, -3000)";
    const cases = [
        {
            name: "words fill each line",
            text: "one two three four",
            width: 7 * 9,
            lines: ["one two", "three", "four"],
        },
        {
            name: "a place that does not fit the line's end begins the next line whole",
            text: note,
            width: 7 * 58,
            lines: ["start point off the picture, about 5810 away, near", "(5000, -3000)"],
        },
        {
            name: "a place of three values stays whole",
            text: "near (1.5, -2, 30000) at last",
            width: 7 * 20,
            lines: ["near", "(1.5, -2, 30000) at", "last"],
        },
        {
            name: "a place wider than a line breaks after its commas",
            text: "The program printed (************, ************, ************).",
            width: 7 * 20,
            lines: ["The program printed", "(************,", "************,", "************)."],
        },
        {
            name: "a word wider than a line has a line of its own",
            text: "a 1234567890123 b",
            width: 7 * 5,
            lines: ["a", "1234567890123", "b"],
        },
    ];
    for (const { name, text, width, lines } of cases) {
        test(name, () => {
            assert.deepEqual(wrappedLines(text, width, measure), lines);
        });
    }

    test("at every width a place's parentheses stay on one line", () => {
        for (let width = 7 * 13; width <= 7 * note.length; width += 1) {
            for (const line of wrappedLines(note, width, measure)) {
                assert.equal(line.includes("("), line.includes(")"), `${width}: "${line}"`);
                assert.ok(measure(line) <= width, `${width}: "${line}"`);
            }
        }
    });
});

describe("the solution as the picture writes it", () => {
    const cases = [
        { line: " 57.20012000, 50.20648100", text: "(57.20012000, 50.20648100)" },
        { line: "************, -0.50000000", text: "(************, -0.50000000)" },
        { line: "  1.00000000,  2.00000000,  3.00000000", text: "(1.00000000, 2.00000000, 3.00000000)" },
        { line: "        -NaN,         -NaN", text: "(-NaN, -NaN)" },
    ];
    for (const { line, text } of cases) {
        test(`"${line}" is ${text}`, () => {
            assert.equal(solutionText(line), text);
        });
    }
});

describe("the error report's message", () => {
    const report = "? FORTRAN Runtime Error:\n? Attempt to read past end of file\n? READ(UNIT=*,...\n";
    const cases = [
        { name: "a whole report", text: report, message: "Attempt to read past end of file" },
        {
            name: "its first two lines",
            text: report.slice(0, report.indexOf("READ")),
            message: "Attempt to read past end of file",
        },
        { name: "its message not yet ended", text: report.slice(0, 40), message: null },
        { name: "nothing written", text: "", message: null },
    ];
    for (const { name, text, message } of cases) {
        test(name, () => {
            assert.equal(reportMessage(text), message);
        });
    }
});
