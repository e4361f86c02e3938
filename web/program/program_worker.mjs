// One run of a program in a Web Worker, off the page's thread, so that the
// page answers its keys while the program computes. The page posts the
// compiled program and where its standard input comes from; the worker runs
// it and posts back what it writes and what it observes, and tells when the
// program waits for a line.
//
// Messages from the page:
//   {kind: "run", module, file}  module: the program's WebAssembly.Module;
//                                file: a File read as standard input, or null
//                                for the lines typed at the terminal
//   {kind: "input", pieces}      a line completed at the terminal, or what
//                                Ctrl+D ended, in pieces of bytes (none: the
//                                end of input)
// Messages to the page:
//   {kind: "written", entries, observations}
//                                what the program wrote, in the order written,
//                                each entry {stream: "output" or "error", bytes}
//                                a stream's consecutive writes (write_queue.mjs),
//                                and the events it observed, in their order,
//                                its iterations packed (observation_queue.mjs)
//   {kind: "waiting"}            the program waits for the next line
//   {kind: "ended", status}      the exit status as the program passed it
//   {kind: "failed", message}    a fault inside the program
//
// The page stops a run by ending the worker.
import { fileInput } from "./file_input.mjs";
import { InputQueue } from "./input_queue.mjs";
import { ObservationQueue } from "./observation_queue.mjs";
import { runProgram } from "./solver_program.mjs";
import { WriteQueue } from "./write_queue.mjs";

// What the program wrote and observed is posted at least this often
// (milliseconds) while it computes, so that the page shows a long solve as it
// goes, in a few dozen messages a second rather than one for each of its many
// small writes. The page works on each message while the program goes on:
// the shorter the interval, the less is left for it when the program ends,
// and a much shorter one only adds messages.
const longestPostInterval = 25;
// The first interval of a run and after each line typed, doubled after each
// message up to the longest: the page's terminal is slowest on the first few
// thousand lines it scrolls, and with the first of a long solve's output
// 25 ms late the page started on them late.
const firstPostInterval = 2;
let postInterval = firstPostInterval;
// The clock is read at every so many writes and observations, not at each:
// a long solve makes one of each at every iteration, and reading the clock
// took longer than keeping the write.
const eventsPerClockReading = 64;

const typedInput = new InputQueue();
const unpostedWrites = new WriteQueue();
const unpostedObservations = new ObservationQueue();
let lastPost = 0;
let eventsSinceClockReading = 0;

// Posts what is not posted yet.
function postWritten() {
    if (unpostedWrites.empty && unpostedObservations.empty) {
        return;
    }
    const writes = unpostedWrites.take();
    const observations = unpostedObservations.take();
    lastPost = performance.now();
    postInterval = Math.min(2 * postInterval, longestPostInterval);
    self.postMessage({ kind: "written", entries: writes.entries, observations: observations.entries }, [
        ...writes.buffers,
        ...observations.buffers,
    ]);
}

function postWhenDue() {
    eventsSinceClockReading += 1;
    if (eventsSinceClockReading < eventsPerClockReading) {
        return;
    }
    eventsSinceClockReading = 0;
    if (performance.now() - lastPost >= postInterval) {
        postWritten();
    }
}

function keepWritten(stream, memory, start, end) {
    unpostedWrites.add(stream, memory, start, end);
    postWhenDue();
}

function host(file) {
    const readFile = file === null ? null : fileInput(file);
    return {
        readInput: (capacity) => {
            if (readFile !== null) {
                return readFile(capacity);
            }
            const bytes = typedInput.read(capacity);
            if (bytes instanceof Promise) {
                postWritten();
                self.postMessage({ kind: "waiting" });
                // What the line typed starts, a long solve perhaps, begins
                // with the first interval again.
                postInterval = firstPostInterval;
            }
            return bytes;
        },
        // The bytes are in the program's memory, from which the queue copies them.
        writeOutput: (memory, start, end) => {
            keepWritten("output", memory, start, end);
            return 0;
        },
        writeError: (memory, start, end) => {
            keepWritten("error", memory, start, end);
        },
        observe: (event) => {
            unpostedObservations.add(event);
            postWhenDue();
        },
        observeIterations: (first, x, y, z) => {
            unpostedObservations.addIterations(first, x, y, z);
            postWhenDue();
        },
    };
}

async function run(module, file) {
    try {
        const status = await runProgram(module, host(file));
        postWritten();
        self.postMessage({ kind: "ended", status });
    } catch (fault) {
        postWritten();
        self.postMessage({ kind: "failed", message: String(fault), stack: fault?.stack ?? "" });
    }
}

self.onmessage = ({ data }) => {
    if (data.kind === "run") {
        run(data.module, data.file);
    } else if (data.kind === "input") {
        for (const bytes of data.pieces.length === 0 ? [new Uint8Array(0)] : data.pieces) {
            typedInput.push(bytes);
        }
    }
};
