// The output on its way to the terminal widget: handed on in order, no more
// in flight than the widget parses at once, and what waits discarded on
// request while what the widget has taken still shows.
//   node --test web/terminal/screen_output_unit_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { inFlightLimit, ScreenOutput } from "./screen_output.mjs";

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// A widget that parses only when told to.
function widget() {
    const taken = [];
    const unparsed = [];
    const screen = new ScreenOutput((bytes, parsed) => {
        taken.push(decoder.decode(bytes));
        unparsed.push(parsed);
    });
    return { screen, taken, parseAll: () => unparsed.splice(0).forEach((parsed) => parsed()) };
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

test("a large piece goes in pieces of the limit, its callback after the last", () => {
    const { screen, taken, parseAll } = widget();
    let shown = 0;
    screen.show(encoder.encode("y".repeat(2.5 * inFlightLimit)), () => (shown += 1));
    const lengths = [];
    while (taken.length > lengths.length) {
        lengths.push(taken[lengths.length].length);
        parseAll();
    }
    assert.deepEqual(lengths, [inFlightLimit, inFlightLimit, inFlightLimit / 2]);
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
