// The writes on their way from the worker to the page: each stream's run of
// writes one entry, every byte in its order, each entry's bytes alone in a
// buffer that a message can transfer.
//   node --test web/program/write_queue_unit_test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { WriteQueue } from "./write_queue.mjs";

const bytes = (text) => new TextEncoder().encode(text);
const text = (entry) => ({ stream: entry.stream, text: new TextDecoder().decode(entry.bytes) });

test("consecutive writes to a stream join one entry, in the order written", () => {
    const queue = new WriteQueue();
    for (const [stream, written] of [
        ["output", " Enter"],
        ["output", " the count.\r\n"],
        ["error", "? FORTRAN"],
        ["error", " Runtime Error:\n"],
        ["output", ""],
        ["output", "\r\n"],
    ]) {
        queue.add(stream, bytes(written));
    }
    const { entries, buffers } = queue.take();
    assert.deepEqual(entries.map(text), [
        { stream: "output", text: " Enter the count.\r\n" },
        { stream: "error", text: "? FORTRAN Runtime Error:\n" },
        { stream: "output", text: "\r\n" },
    ]);
    assert.deepEqual(
        buffers,
        entries.map((entry) => entry.bytes.buffer),
    );
    for (const entry of entries) {
        assert.equal(entry.bytes.byteOffset, 0);
        assert.equal(entry.bytes.buffer.byteLength, entry.bytes.length);
    }
    assert.ok(queue.empty);
    assert.deepEqual(queue.take(), { entries: [], buffers: [] });
});

test("an entry grows past its first room and past any one write, every byte kept", () => {
    const queue = new WriteQueue();
    const line = " \r\n";
    for (let i = 0; i < 1000; ++i) {
        queue.add("output", bytes(line));
    }
    const long = "7".repeat(5000);
    queue.add("output", bytes(long));
    queue.add("error", bytes(long));
    const { entries } = queue.take();
    assert.deepEqual(entries.map(text), [
        { stream: "output", text: line.repeat(1000) + long },
        { stream: "error", text: long },
    ]);
});

test("a write kept is a copy: the program's memory may change after it", () => {
    const queue = new WriteQueue();
    const memory = bytes("abc");
    queue.add("output", memory);
    memory.fill(0x78);
    queue.add("output", memory.subarray(0, 1));
    assert.deepEqual(queue.take().entries.map(text), [{ stream: "output", text: "abcx" }]);
});

test("a write is the bytes from its start to its end, short or long", () => {
    const queue = new WriteQueue();
    const long = "0123456789".repeat(10);
    const memory = bytes(`..${long}..`);
    for (const [start, end] of [
        [2, 5],
        [2, 2],
        [2, 2 + 64],
        [2, 2 + 65],
        [2, 2 + long.length],
    ]) {
        queue.add("output", memory, start, end);
        memory.fill(0x2e, start, end);
        memory.set(bytes(long), 2);
    }
    const expected = [3, 0, 64, 65, long.length].map((count) => long.slice(0, count)).join("");
    assert.deepEqual(queue.take().entries.map(text), [{ stream: "output", text: expected }]);
});
