// Runs a program of the browser build under Node.js as a command, so that it
// stands where the Linux program stands:
//
//   node web/program/run_in_node.mjs build-wasm/planar_solver.wasm < input
//
// Standard input (a file, a pipe or a terminal), standard output and standard
// error are the process's own, byte for byte; the process ends with the
// program's exit status as a shell sees it (255 for the -1 of an error report).
// Reads go through the loader's waiting path, the one a web page uses: when
// the bytes read ahead are used up, the program is suspended until the next
// read of the descriptor completes. A fault inside the program is reported on
// standard error and ends the process with status 134, as an abort would.
import fs from "node:fs";
import { errorNumbers, runProgram } from "./solver_program.mjs";

const faultStatus = 134;

const standardInput = 0;
const standardOutput = 1;
const standardError = 2;

// Bytes read from standard input ahead of the program's requests, so that a
// file is read in large pieces while the program asks for a few hundred bytes
// at a time. A read of a pipe or a terminal returns what is there, so a line
// typed at a terminal still reaches the program as soon as it is entered.
const readAhead = Buffer.alloc(1 << 16);
let readAheadStart = 0;
let readAheadEnd = 0;

function sleep(milliseconds) {
    return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

function readDescriptor(descriptor, buffer) {
    return new Promise((resolve, reject) => {
        fs.read(descriptor, buffer, 0, buffer.length, null, (error, count) => (error ? reject(error) : resolve(count)));
    });
}

// Fills the read-ahead buffer with the next bytes of standard input. A
// descriptor that is not ready (one left non-blocking by another process) is
// tried again shortly; a failed read is the end of input, as on Linux.
async function fillReadAhead() {
    for (;;) {
        try {
            readAheadEnd = await readDescriptor(standardInput, readAhead);
            readAheadStart = 0;
            return;
        } catch (error) {
            if (error.code !== "EAGAIN") {
                readAheadStart = readAheadEnd = 0;
                return;
            }
            await sleep(10);
        }
    }
}

function takeReadAhead(capacity) {
    const count = Math.min(capacity, readAheadEnd - readAheadStart);
    const bytes = readAhead.subarray(readAheadStart, readAheadStart + count);
    readAheadStart += count;
    return bytes;
}

function readInput(capacity) {
    if (readAheadStart < readAheadEnd) {
        return takeReadAhead(capacity);
    }
    return fillReadAhead().then(() => takeReadAhead(capacity));
}

// Waits without returning to the event loop: a write is synchronous for the
// program, which goes on only when its bytes are out.
function pause(milliseconds) {
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, milliseconds);
}

// Writes every byte to `descriptor`; returns 0 or the program's error number
// for the failure.
function writeAll(descriptor, bytes) {
    let offset = 0;
    while (offset < bytes.length) {
        try {
            offset += fs.writeSync(descriptor, bytes, offset, bytes.length - offset);
        } catch (error) {
            if (error.code === "EAGAIN") {
                pause(1);
                continue;
            }
            return errorNumbers[error.code] ?? errorNumbers.EIO;
        }
    }
    return 0;
}

const host = {
    readInput,
    writeOutput: (memory, start, end) => writeAll(standardOutput, memory.subarray(start, end)),
    writeError: (memory, start, end) => {
        writeAll(standardError, memory.subarray(start, end));
    },
};

const [programPath] = process.argv.slice(2);
if (programPath === undefined) {
    process.stderr.write("usage: node run_in_node.mjs PROGRAM.wasm\n");
    process.exit(2);
}
try {
    const status = await runProgram(fs.readFileSync(programPath), host);
    process.exit(status & 255);
} catch (fault) {
    writeAll(standardError, Buffer.from(`${programPath}: ${fault}\n`));
    process.exit(faultStatus);
}
