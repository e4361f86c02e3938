// The solution line found in a program's standard output, however the
// output comes in pieces.
//   node --test web/picture/solution_line_unit_test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { SolutionLineFinder } from "./solution_line.mjs";

const heading = " Solution x,y coordinates are:";
const report =
    " \r\n \r\n Problem converged in  7 iterations.\r\n" +
    ` Solution x,y coordinates are:\r\n        -NaN,************\r\n` +
    " This solution is accurate to  1.000000E-07 in each direction.\r\n";
const bytesOf = (text) => Uint8Array.from(text, (character) => character.charCodeAt(0));

// What take returns for each piece, the nulls left out.
function linesFound(finder, pieces) {
    return pieces.map((piece) => finder.take(piece)).filter((line) => line !== null);
}

test("the line after the heading, once, wherever the output is cut", () => {
    const bytes = bytesOf(report);
    for (let cut = 0; cut <= bytes.length; ++cut) {
        const pieces = [bytes.subarray(0, cut), bytes.subarray(cut)];
        assert.deepEqual(
            linesFound(new SolutionLineFinder(heading), pieces),
            ["        -NaN,************"],
            `cut at ${cut}`,
        );
    }
    const byteByByte = Array.from(bytes, (_, index) => bytes.subarray(index, index + 1));
    const finder = new SolutionLineFinder(heading);
    const results = byteByByte.map((piece) => finder.take(piece));
    // Given when the line feed that ends it comes, and never again.
    const solutionEnd = report.indexOf("\n", report.indexOf(heading) + heading.length + 2);
    assert.equal(results[solutionEnd], "        -NaN,************");
    assert.equal(results.filter((line) => line !== null).length, 1);
});

test("no line without the heading's own line", () => {
    const cases = [
        " Problem converged in  7 iterations.\r\n  1.00000000,  2.00000000\r\n",
        ` Solution x,y coordinates are: \r\n  1.00000000,  2.00000000\r\n`,
        ` Solution x,y,z coordinates are\r\n  1.00000000,  2.00000000,  3.00000000\r\n`,
        ` Solution x,y coordinates are:\r\n  1.00000000,  2.00000000`,
    ];
    for (const output of cases) {
        assert.deepEqual(linesFound(new SolutionLineFinder(heading), [bytesOf(output)]), [], output);
    }
});
