// The program's standard input from the terminal's lines: what each read
// delivers, as a Linux terminal in canonical mode delivers it.
//   node --test web/program/input_queue_unit_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { InputQueue } from "./input_queue.mjs";

const decoder = new TextDecoder();
const encoder = new TextEncoder();

// Reads until no input waits; each read's bytes as text.
function readAll(queue, capacity) {
    const reads = [];
    while (queue.lines.length > 0) {
        reads.push(decoder.decode(queue.read(capacity)));
    }
    return reads;
}

test("a read delivers one line at most, and at most its capacity", () => {
    const queue = new InputQueue();
    for (const line of ["123456\n", "7\n", "12", ""]) {
        queue.push(encoder.encode(line));
    }
    assert.deepEqual(readAll(queue, 4), ["1234", "56\n", "7\n", "12", ""]);
});

test("a read that finds no input waits for the next line", async () => {
    const queue = new InputQueue();
    const pending = queue.read(100);
    assert.ok(pending instanceof Promise);
    queue.push(encoder.encode("42\n"));
    assert.equal(decoder.decode(await pending), "42\n");
});

test("a read that waits takes only its capacity of the line that comes", async () => {
    const queue = new InputQueue();
    const pending = queue.read(2);
    queue.push(encoder.encode("123\n"));
    assert.equal(decoder.decode(await pending), "12");
    assert.deepEqual(readAll(queue, 100), ["3\n"]);
});

test("a read that waits is answered by the end of input with no bytes", async () => {
    const queue = new InputQueue();
    const pending = queue.read(100);
    queue.push(new Uint8Array(0));
    assert.equal((await pending).length, 0);
});
