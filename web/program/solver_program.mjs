// Runs one of the programs of the browser build (planar_solver.wasm or
// spatial_solver.wasm) in a JavaScript host: a web page, or Node.js 18 or
// later. This module imports only the host interface, a module of data, so
// that it works in both. A program imports only the functions of the host
// interface (host_interface.mjs), implemented below, through which the host
// gives it standard input, output and error.
//
//   import { runProgram, ProgramStopped, stoppedStatus } from "./solver_program.mjs";
//   const status = await runProgram(wasm, host);
//
// wasm: the .wasm file's bytes (ArrayBuffer or a typed array) or a
//   WebAssembly.Module compiled from them, which may run any number of times.
//
// host.readInput(capacity) -> Uint8Array, or a Promise of one: at most
//   `capacity` bytes of standard input; 0 bytes is the end of input (a failed
//   read should deliver 0 bytes too, as it does on Linux). The program waits
//   for a promise without blocking the host: its call stack is put aside and
//   taken up again when the promise resolves. A promise rejected with a
//   ProgramStopped ends the program there, as Ctrl+C does at a terminal, and
//   runProgram resolves with stoppedStatus (130, the status a shell shows for
//   a program ended by SIGINT). Any other rejection or exception rejects
//   runProgram.
// host.writeOutput(memory: Uint8Array, start, end) -> number: writes the bytes
//   memory[start] to memory[end - 1] to standard output; returns 0, or the
//   error number of a failed write as the C library of the build numbers them
//   (errorNumbers below), whose message the program then reports. `memory`
//   is a view of the program's memory, valid only during the call: copy the
//   bytes to keep them. The view is made once, not for each write: a long
//   solve writes a line at every iteration.
// host.writeError(memory: Uint8Array, start, end): writes the bytes to
//   standard error, at once; as for writeOutput.
// host.observe(event), optional: what the program stores, as it stores it,
//   for a picture of the problem. The values are singles, exact as numbers:
//     {kind: "demand_point", number, x, y, z, weight}   a point as read, number from 1
//     {kind: "start_point", x, y, z}
//     {kind: "iteration", iteration, x, y, z}            the iterate an iteration starts from
//     {kind: "solve_ended", iterationCount, ending, cycleLength, x, y, z}
//   ending is "converged", "settled_cycle", "unsettled_cycle" or
//   "iteration_cap"; cycleLength counts the iterates of a cycle, else 0; z is
//   0 for the planar program. Observing never changes a byte of the dialogue.
// host.observeIterations(first, x, y, z), optional: the iteration events of
//   iterations first, first + 1, ... as their values instead, for a host that
//   takes the iterations of a long solve, one at every iteration, without an
//   object for each: x, y and z are Float32Arrays of the iterates'
//   coordinates, views of the program's memory valid only during the call.
//   The program hands its iterates over in batches of a few hundred, each
//   before the events that follow it.
//
// runProgram resolves with the exit status as the program passed it: 0 after
// the last Enter, -1 after an error report (a shell shows 255: status & 255),
// stoppedStatus after a stop. A fault inside the program (a trap) rejects it.

import { hostModules, solveEndings } from "./host_interface.mjs";

// The status of a program stopped by the host.
export const stoppedStatus = 130;

// What readInput rejects with to stop the program.
export class ProgramStopped extends Error {
    constructor() {
        super("stopped");
        this.name = "ProgramStopped";
    }
}

// Error numbers of the build's C library (wasi-libc) for the failures of a
// write that a host may meet, by the name Node.js and POSIX give them.
export const errorNumbers = Object.freeze({
    EACCES: 2,
    EAGAIN: 6,
    EBADF: 8,
    EDQUOT: 19,
    EFBIG: 22,
    EINVAL: 28,
    EIO: 29,
    ENOSPC: 51,
    ENXIO: 60,
    EPERM: 63,
    EPIPE: 64,
});

// Thrown through the program's frames by its exit import.
class ProgramExit {
    constructor(status) {
        this.status = status;
    }
}

// The import object `implemented`, once it has a function of the interface's
// parameters for every import of the host interface: one missing, or taking
// other parameters, is a fault of this loader, reported before the program
// starts rather than left to pass values in the wrong places.
function checkedImports(implemented) {
    for (const [module, functions] of Object.entries(hostModules)) {
        for (const [name, { parameters }] of Object.entries(functions)) {
            if (implemented[module]?.[name]?.length !== parameters.length) {
                throw new Error(`the loader has no ${module}.${name} of ${parameters.length} parameters`);
            }
        }
    }
    return implemented;
}

function isPromise(value) {
    return value !== null && typeof value === "object" && typeof value.then === "function";
}

// One run of one program: its instance, the host and a read that waits.
class ProgramRun {
    constructor(host) {
        this.host = host;
        this.exports = null;
        this.memory = null; // a view of the program's memory, as bytes
        this.waitingRead = null; // the promise of the read that suspended the program
        this.deliveredBytes = null; // its bytes, once they came
    }

    // The view of the program's memory, made again once the memory has
    // grown: that detaches the buffer under the last view, which then has no
    // bytes.
    memoryView() {
        if (this.memory === null || this.memory.length === 0) {
            this.memory = new Uint8Array(this.exports.memory.buffer);
        }
        return this.memory;
    }

    // Copies a reply of readInput into the program's buffer; returns the count.
    deliver(bytes, address, capacity) {
        const reply = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
        if (reply.length > capacity) {
            throw new RangeError(`readInput delivered ${reply.length} bytes for ${capacity}`);
        }
        this.memoryView().set(reply, address);
        return reply.length;
    }

    // The read import. Called again with the same arguments when a suspended
    // program is taken up again; it then returns the bytes that came.
    readStandardInput(address, capacity) {
        const exports = this.exports;
        if (this.deliveredBytes !== null) {
            exports.asyncify_stop_rewind();
            const bytes = this.deliveredBytes;
            this.deliveredBytes = null;
            return this.deliver(bytes, address, capacity);
        }
        const reply = this.host.readInput(capacity);
        if (!isPromise(reply)) {
            return this.deliver(reply, address, capacity);
        }
        this.waitingRead = reply;
        this.startUnwinding();
        return 0; // not seen by the program: its frames are being put aside
    }

    // The program's call stack is saved into the room that the record at
    // the exported address describes, and taken from it again on the rewind.
    startUnwinding() {
        this.exports.asyncify_start_unwind(this.exports.suspended_read.value);
    }

    writeStandardOutput(address, length) {
        const code = this.host.writeOutput(this.memoryView(), address, address + length);
        return typeof code === "number" ? code : 0;
    }

    writeStandardError(address, length) {
        this.host.writeError(this.memoryView(), address, address + length);
    }

    // A batch of iterations, as arrays, or each as its own event.
    iterationsStarted(first, count, ...coordinateAddresses) {
        const buffer = this.exports.memory.buffer;
        const [x, y, z] = coordinateAddresses.map((address) => new Float32Array(buffer, address, count));
        if (typeof this.host.observeIterations === "function") {
            this.host.observeIterations(first, x, y, z);
            return;
        }
        for (let i = 0; i < count; ++i) {
            this.observe({ kind: "iteration", iteration: first + i, x: x[i], y: y[i], z: z[i] });
        }
    }

    observe(event) {
        if (typeof this.host.observe === "function") {
            this.host.observe(event);
        }
    }

    imports() {
        const hostImports = {
            read_standard_input: (address, capacity) => this.readStandardInput(address, capacity),
            write_standard_output: (address, length) => this.writeStandardOutput(address, length),
            write_standard_error: (address, length) => this.writeStandardError(address, length),
            exit_process: (status) => {
                throw new ProgramExit(status);
            },
        };
        const observationImports = {
            demand_point_stored: (number, x, y, z, weight) =>
                this.observe({ kind: "demand_point", number, x, y, z, weight }),
            start_point_stored: (x, y, z) => this.observe({ kind: "start_point", x, y, z }),
            iterations_started: (first, count, x, y, z) => this.iterationsStarted(first, count, x, y, z),
            solve_ended: (iterationCount, ending, cycleLength, x, y, z) =>
                this.observe({
                    kind: "solve_ended",
                    iterationCount,
                    ending: solveEndings[ending] ?? String(ending),
                    cycleLength,
                    x,
                    y,
                    z,
                }),
        };
        return checkedImports({ weber_host: hostImports, weber_observation: observationImports });
    }

    async run(module) {
        const instance = await WebAssembly.instantiate(module, this.imports());
        this.exports = instance.exports;
        try {
            this.exports._start();
            while (this.waitingRead !== null) {
                this.exports.asyncify_stop_unwind();
                const waitingRead = this.waitingRead;
                this.waitingRead = null;
                this.deliveredBytes = await waitingRead;
                this.exports.asyncify_start_rewind(this.exports.suspended_read.value);
                this.exports._start();
            }
            return 0; // the program returned from main without ending itself
        } catch (thrown) {
            if (thrown instanceof ProgramExit) {
                return thrown.status;
            }
            if (thrown instanceof ProgramStopped) {
                return stoppedStatus;
            }
            throw thrown;
        }
    }
}

// Runs one program to its end; see the top of this file.
export async function runProgram(wasm, host) {
    const module = wasm instanceof WebAssembly.Module ? wasm : await WebAssembly.compile(wasm);
    return new ProgramRun(host).run(module);
}
