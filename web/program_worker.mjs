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
//   {kind: "input", bytes}       a line completed at the terminal, or what
//                                Ctrl+D ended (no bytes: the end of input)
// Messages to the page:
//   {kind: "written", entries}   in the order they happened, each
//                                {stream: "output" or "error", bytes} or
//                                {stream: "observation", event}
//   {kind: "waiting"}            the program waits for the next line
//   {kind: "ended", status}      the exit status as the program passed it
//   {kind: "failed", message}    a fault inside the program
//
// The page stops a run by ending the worker.
import { concatenateBytes } from "./byte_concatenation.mjs";
import { fileInput } from "./file_input.mjs";
import { InputQueue } from "./input_queue.mjs";
import { runProgram } from "./solver_program.mjs";

// What the program wrote is posted at least this often (milliseconds) while
// it computes, so that the page shows a long solve as it goes, in a few dozen
// messages a second rather than one for each of its many small writes.
const postInterval = 10;

const typedInput = new InputQueue();
let unposted = [];
let lastPost = 0;

// Posts what is not posted yet, consecutive writes to one stream as one entry.
function postWritten() {
    if (unposted.length === 0) {
        return;
    }
    const entries = [];
    for (const entry of unposted) {
        const previous = entries[entries.length - 1];
        if (entry.stream !== "observation" && previous?.stream === entry.stream) {
            previous.pieces.push(entry.bytes);
        } else {
            entries.push(entry.stream === "observation" ? entry : { stream: entry.stream, pieces: [entry.bytes] });
        }
    }
    unposted = [];
    lastPost = performance.now();
    const posted = entries.map((entry) =>
        entry.stream === "observation" ? entry : { stream: entry.stream, bytes: concatenateBytes(entry.pieces) },
    );
    const transferred = posted.filter((entry) => entry.bytes !== undefined).map((entry) => entry.bytes.buffer);
    self.postMessage({ kind: "written", entries: posted }, transferred);
}

function keep(entry) {
    unposted.push(entry);
    if (performance.now() - lastPost >= postInterval) {
        postWritten();
    }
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
            }
            return bytes;
        },
        // The bytes are a view of the program's memory: kept as a copy.
        writeOutput: (bytes) => {
            keep({ stream: "output", bytes: bytes.slice() });
            return 0;
        },
        writeError: (bytes) => {
            keep({ stream: "error", bytes: bytes.slice() });
        },
        observe: (event) => keep({ stream: "observation", event }),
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
        typedInput.push(data.bytes);
    }
};
