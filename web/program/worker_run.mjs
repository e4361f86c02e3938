// A run of a program in a Web Worker (program_worker.mjs), as the page sees
// it: the page hands it the lines typed at the terminal and is told what the
// program writes and observes, when it waits for a line, and how it ended.
// The worker ends with the run, and its memory with it.
//
// A run takes a worker started before it, so that it starts without waiting
// for a worker to start and take in its script: once a run waits for a line
// or ends, the program is idle and the next run's worker is started.

let spareWorker = null; // {workerUrl, worker}, started and idle

function startSpareWorker(workerUrl) {
    if (spareWorker?.workerUrl !== workerUrl) {
        spareWorker?.worker.terminate();
        spareWorker = { workerUrl, worker: new Worker(workerUrl) };
    }
}

function takeWorker(workerUrl) {
    if (spareWorker?.workerUrl !== workerUrl) {
        return new Worker(workerUrl);
    }
    const { worker } = spareWorker;
    spareWorker = null;
    return worker;
}

export class WorkerRun {
    // workerUrl: the worker's script; module: the compiled program; file: a
    // File read as standard input, or null for the lines typed.
    // onWritten(entries, observations), onWaiting(), onEnded(status): see
    // program_worker.mjs;
    // onFailed(message): a fault inside the program or the worker.
    constructor({ workerUrl, module, file, onWritten, onWaiting, onEnded, onFailed }) {
        this.workerUrl = workerUrl;
        this.worker = takeWorker(workerUrl);
        this.worker.onmessage = ({ data }) => {
            switch (data.kind) {
                case "written":
                    onWritten(data.entries, data.observations);
                    break;
                case "waiting":
                    startSpareWorker(workerUrl);
                    onWaiting();
                    break;
                case "ended":
                    this.stop();
                    onEnded(data.status);
                    break;
                case "failed":
                    console.error(data.stack); // a fault inside the program: its stack, for a developer
                    this.stop();
                    onFailed(data.message);
                    break;
            }
        };
        this.worker.onerror = (event) => {
            event.preventDefault();
            this.stop();
            onFailed(event.message);
        };
        this.worker.postMessage({ kind: "run", module, file });
    }

    // Hands a completed line to the program's standard input, in pieces of
    // bytes (none: the end of input).
    sendInput(pieces) {
        this.worker.postMessage(
            { kind: "input", pieces },
            pieces.map((bytes) => bytes.buffer),
        );
    }

    // Ends the worker at once, wherever the program is; nothing more is heard
    // of the run.
    stop() {
        this.worker.onmessage = null;
        this.worker.onerror = null;
        this.worker.terminate();
        startSpareWorker(this.workerUrl);
    }
}
