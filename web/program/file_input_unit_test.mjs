// Standard input from a chosen file: every byte in order, in reads of at
// most the capacity asked for, across the pieces read from disk, and no bytes
// at the end.
//   node --test web/program/file_input_unit_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { fileInput } from "./file_input.mjs";

test("a file larger than a piece read from disk is read whole, then its end", async () => {
    const bytes = new Uint8Array((1 << 20) + 1000).map((_, index) => index % 251);
    const read = fileInput(new Blob([bytes]));
    const pieces = [];
    for (;;) {
        const piece = await read(256);
        assert.ok(piece.length <= 256);
        if (piece.length === 0) {
            break;
        }
        pieces.push(piece);
    }
    assert.deepEqual(Buffer.concat(pieces), Buffer.from(bytes));
    assert.equal((await read(256)).length, 0);
});

test("an empty file is at its end at once", async () => {
    assert.equal((await fileInput(new Blob([]))(256)).length, 0);
});
