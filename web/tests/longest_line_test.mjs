// The longest line that a program of the browser build reads, and the first
// that is one byte too long, run under Node.js by the runner, which runs a
// program as a page does (the same loader, the same memory):
//
//   SOLVER_BROWSER_PROGRAMS=build-wasm SOLVER_NATIVE_PROGRAMS=build \
//       node --test web/tests/longest_line_test.mjs
//
// Where the boundary lies follows from two facts read here from their homes:
// the memory the program may have, in its module, and the growth of the
// console's buffers, in console_io/byte_buffer.hpp.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { browserPrograms, nativePrograms, runner } from "./build_directories.mjs";

const sourceDirectory = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..");

const pageBytes = 65536;

// Reads an unsigned LEB128 number of `bytes` at `offset`.
function unsignedNumber(bytes, offset) {
    let value = 0;
    let scale = 1;
    for (;;) {
        const byte = bytes[offset++];
        value += (byte & 0x7f) * scale;
        scale *= 128;
        if ((byte & 0x80) === 0) {
            return { value, offset };
        }
    }
}

// The initial and the largest size, in bytes, of the memory that a module
// defines: the limits in its memory section.
function memoryLimits(bytes) {
    const memorySection = 5;
    let offset = 8; // after the magic number and the version
    while (offset < bytes.length) {
        const id = bytes[offset];
        const size = unsignedNumber(bytes, offset + 1);
        if (id === memorySection) {
            let at = unsignedNumber(bytes, size.offset).offset; // the count of memories: one
            const hasMaximum = (bytes[at++] & 1) === 1;
            assert.ok(hasMaximum, "the program's memory has a largest size");
            const initial = unsignedNumber(bytes, at);
            const maximum = unsignedNumber(bytes, initial.offset);
            return { initial: initial.value * pageBytes, maximum: maximum.value * pageBytes };
        }
        offset = size.offset + size.value;
    }
    assert.fail("the program defines no memory");
}

// The capacities that a buffer takes, in order, as ByteBuffer::reserve grows
// it: the first, and then each one step more than the buffer already spans.
function bufferCapacities(upTo) {
    const header = fs.readFileSync(path.join(sourceDirectory, "console_io", "byte_buffer.hpp"), "utf8");
    const constant = (name) => Number(header.match(new RegExp(`${name} = (\\d+);`))[1]);
    const step = constant("growth_step");
    const capacities = [constant("initial_capacity")];
    while (capacities.at(-1) <= upTo) {
        const capacity = capacities.at(-1);
        capacities.push(capacity + (Math.floor(capacity / step) + 1) * step);
    }
    return capacities;
}

// The longest line of a number that the program reads. Such a line is held
// whole twice: in the reader's line buffer, and the number again in its token
// buffer, copied from the line; each buffer takes the smallest of its
// capacities that holds the line.
//
// A line of at most capacity c is read: every storage it ever takes, the
// line's at each growth (c1 < c2 < ... < c, each more than twice the one
// before, so together less than 2c, whether the allocator reuses the freed
// ones or not) and the token's c, is less than 3c, which fits beside the
// program's static data and stack, at most the initial memory.
//
// A line one byte longer needs both buffers at the next capacity at once,
// which cannot fit: the static data and stack take more than the initial
// memory less a page, since the linker makes the initial memory the fewest
// pages that hold them.
function longestLine(memory) {
    const capacities = bufferCapacities(memory.maximum);
    const fits = (capacity) => memory.initial + 3 * capacity <= memory.maximum;
    const index = capacities.findLastIndex(fits);
    assert.ok(
        memory.initial - pageBytes + 2 * capacities[index + 1] > memory.maximum,
        `a line of ${capacities[index]} bytes is read, but whether a longer one is depends on the allocator`,
    );
    return capacities[index];
}

// The rest of a planar session after its count of points.
const afterTheCount = ["0", "0", "1", "4", "0", "2", "0", "3", "1.5", "1", "1", ""].map((line) => `${line}\n`).join("");

// A session whose first line, of `length` bytes before its line end, is the
// count 3 after zeros.
function sessionWithCountLine(length) {
    return Buffer.concat([Buffer.alloc(length - 1, "0"), Buffer.from(`3\n${afterTheCount}`)]);
}

function run(command, args, input) {
    const result = spawnSync(command, args, { input, maxBuffer: 1 << 20 });
    return { output: result.stdout, error: result.stderr.toString(), status: result.status };
}

const program = path.join(browserPrograms, "planar_solver.wasm");
const longest = longestLine(memoryLimits(fs.readFileSync(program)));
const nativeRun = (input) => run(path.join(nativePrograms, "planar_solver"), [], input);
const browserRun = (input) => run(process.execPath, [runner, program], input);

test(`the longest line that fits the memory, ${longest} bytes, is read as the Linux program reads it`, () => {
    const input = sessionWithCountLine(longest);
    const expected = nativeRun(input);
    assert.equal(expected.status, 0);
    assert.deepEqual(browserRun(input), expected);
});

test(`a line of ${longest + 1} bytes gives the allocation report after the greeting`, () => {
    const input = sessionWithCountLine(longest + 1);
    assert.equal(nativeRun(input).status, 0, "the Linux program, whose memory is not limited, reads it");
    assert.deepEqual(browserRun(input), {
        output: nativeRun(Buffer.alloc(0)).output,
        error: "? FORTRAN Runtime Error:\n? Buffer allocation failed\n? READ(UNIT=*,...\n",
        status: 255,
    });
});
