// The page of one program: its dialogue in a terminal, the controls for what
// follows a run, and the picture of the problem.
//
// The program's standard output and standard error go to the terminal as the
// program writes them, and into the transcript, which the page saves as a
// file: every byte the program wrote, both streams in the order written, CR LF
// included, as `planar_solver > transcript 2>&1` would give it. Its standard
// input is the terminal, through the line discipline of a Linux terminal in
// canonical mode, or a file chosen from disk, as `planar_solver < file` reads
// one. When the program ends, the terminal shows its exit status as a shell
// holds it in `$?` (status & 255: 255 after an error report, 130 after
// Ctrl+C), and Enter runs the program again.
import { ProgramStopped, runProgram } from "./solver_program.mjs";
import { TerminalLineDiscipline } from "./terminal_line_discipline.mjs";
import { ProblemPicture } from "./problem_picture.mjs";

// The piece of a data file read from disk at a time; the program's reads,
// of a few hundred bytes each, are served from it without waiting.
const fileReadSize = 1 << 20;

function decodeBase64(text) {
    const characters = atob(text);
    const bytes = new Uint8Array(characters.length);
    for (let i = 0; i < characters.length; ++i) {
        bytes[i] = characters.charCodeAt(i);
    }
    return bytes;
}

function concatenate(pieces) {
    const bytes = new Uint8Array(pieces.reduce((total, piece) => total + piece.length, 0));
    let offset = 0;
    for (const piece of pieces) {
        bytes.set(piece, offset);
        offset += piece.length;
    }
    return bytes;
}

// Standard input from a file chosen on the page: a read returns at once
// what is left of the piece read last, or waits for the next piece.
function fileInput(file) {
    let offset = 0;  // of the piece in the file
    let piece = new Uint8Array(0);
    let used = 0;  // bytes of the piece already read
    const take = (capacity) => {
        const bytes = piece.subarray(used, used + capacity);
        used += bytes.length;
        return bytes;
    };
    return (capacity) => {
        if (used < piece.length || offset >= file.size) {
            return take(capacity);
        }
        const end = Math.min(file.size, offset + fileReadSize);
        return file.slice(offset, end).arrayBuffer().then((bytes) => {
            piece = new Uint8Array(bytes);
            used = 0;
            offset = end;
            return take(capacity);
        });
    };
}

class SolverPage {
    // Terminal: xterm.js's constructor. elements: the page's terminal
    // container, buttons, file input, status line and picture.
    constructor({ programName, wasmBase64, Terminal, elements }) {
        this.programName = programName;
        this.elements = elements;
        this.module = WebAssembly.compile(decodeBase64(wasmBase64));
        this.terminal = new Terminal({
            cols: 80,
            rows: 30,
            screenReaderMode: true,
            scrollback: 5000,
            fontFamily: "monospace",
        });
        this.terminal.open(elements.terminal);
        // Tab and Shift+Tab leave the terminal for the page's buttons, as on
        // any page, rather than reach the program: a blank separates values
        // as well as a tab does.
        this.terminal.attachCustomKeyEventHandler((event) => event.key !== "Tab");
        this.lines = null;
        this.transcript = [];
        this.running = false;
        this.stopRequested = false;
        this.exitStatus = null;
        this.runCount = 0;
        this.picture = elements.picture ? new ProblemPicture(elements.picture, elements.pictureCaption, { dimension: programName === "spatial_solver" ? 3 : 2 }) : null;
        this.terminal.onData((text) => this.typed(text));
        elements.runAgain.addEventListener("click", () => this.run(null));
        elements.save.addEventListener("click", () => this.saveTranscript());
        elements.dataFile.addEventListener("change", () => {
            const file = elements.dataFile.files[0];
            elements.dataFile.value = "";  // so that choosing the same file again runs it again
            if (file !== undefined) {
                this.run(file);
            }
        });
    }

    typed(text) {
        if (this.running && this.lines !== null) {
            this.lines.receive(text);
        } else if (this.running && text.includes("\x03")) {
            this.stop();  // Ctrl+C stops a program that reads a file
        } else if (!this.running && text.includes("\r")) {
            this.run(null);
        }
    }

    stop() {
        this.stopRequested = true;
        this.lines?.abandon(new ProgramStopped());
    }

    // Runs the program once, its input typed at the terminal or read from
    // `file`. A run in progress is stopped first.
    async run(file) {
        if (this.running) {
            this.stop();
            await this.ended;
        }
        this.running = true;
        this.runCount += 1;
        this.stopRequested = false;
        this.transcript = [];
        this.picture?.reset();
        this.terminal.reset();
        if (file !== null) {
            this.terminal.write(`[${this.programName} < ${file.name}]\r\n`);
        }
        this.lines = file === null
            ? new TerminalLineDiscipline({ echo: (text) => this.terminal.write(text), interrupt: () => this.stop() })
            : null;
        const readFile = file === null ? null : fileInput(file);
        this.setStatus("running", file === null ? `${this.programName} is running: type your answers in the terminal.`
            : `${this.programName} is reading ${file.name}.`);
        this.terminal.focus();
        const host = {
            readInput: (capacity) => {
                if (this.stopRequested) {
                    return Promise.reject(new ProgramStopped());
                }
                return readFile === null ? this.lines.read(capacity) : readFile(capacity);
            },
            writeOutput: (bytes) => this.written(bytes),
            writeError: (bytes) => {
                this.written(bytes);
            },
            observe: (event) => this.picture?.observe(event),
        };
        this.ended = this.module.then((module) => runProgram(module, host)).then(
            (status) => this.finished(status & 255),
            (fault) => {
                console.error(fault);  // a fault inside the program: its stack, for a developer
                this.finished(null, fault);
            },
        );
        await this.ended;
    }

    written(bytes) {
        const copy = bytes.slice();
        this.transcript.push(copy);
        this.terminal.write(copy);
        return 0;
    }

    finished(status, fault) {
        this.running = false;
        this.lines = null;
        this.exitStatus = status;
        const shown = status === null ? `[${this.programName} failed: ${fault}]` : `[exit status ${status}]`;
        // The terminal shows what was written once it has parsed it; the
        // status says the run ended only when all of it shows.
        const run = this.runCount;
        this.terminal.write(`\r\n${shown}\r\nPress Enter to run ${this.programName} again.\r\n`, () => {
            if (this.runCount === run && !this.running) {
                this.setStatus("ended", `${shown} Enter in the terminal, or Run again, starts a new run.`);
            }
        });
        this.terminal.focus();
    }

    setStatus(state, text) {
        const status = this.elements.status;
        status.textContent = text;
        status.dataset.state = state;
        status.dataset.run = String(this.runCount);
        status.dataset.exitStatus = this.exitStatus === null || state !== "ended" ? "" : String(this.exitStatus);
    }

    // The transcript's bytes: everything the program wrote in this run.
    transcriptBytes() {
        return concatenate(this.transcript);
    }

    saveTranscript() {
        const url = URL.createObjectURL(new Blob([this.transcriptBytes()], { type: "text/plain" }));
        const link = document.createElement("a");
        link.href = url;
        link.download = `${this.programName}-transcript.txt`;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 0);
        this.terminal.focus();
    }
}

// Starts the page and its first run; returns the page, which the browser
// tests reach as window.solverPage.
export function startPage(settings) {
    const page = new SolverPage(settings);
    page.run(null);
    return page;
}
