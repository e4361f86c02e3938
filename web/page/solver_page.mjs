// The page of one program: its dialogue in a terminal, the controls for the
// runs, the finished runs that can be saved, and the picture of the problem.
//
// The program runs in a Web Worker (program_worker.mjs), so that the page
// answers its keys while the program computes. Its standard output and error
// go to the terminal through the line discipline of a Linux terminal, as the
// program writes them, and into the run's transcript: every byte the program
// wrote, both streams in the order written, as `planar_solver > transcript
// 2>&1` would give it. Everything the terminal showed, the echo of the typed
// answers included, is the run's session, as `script` records it. Its
// standard input is the terminal, through the line discipline, or a file
// chosen from disk, as `planar_solver < file` reads one. When the program
// ends, the terminal shows its exit status as a shell holds it in `$?`
// (status & 255: 255 after an error report, 130 after Ctrl+C), and Enter runs
// the program again. The terminal keeps what it showed: each run begins below
// the last one's end with a line that names it, as a shell shows its prompt
// and the command.
//
// Leaving the page while a program runs, or while a finished run is saved
// neither way, loses work: the browser asks first. The controls give the
// terminal the focus back, so that the next key typed reaches it.
import { decodeBase64 } from "./base64.mjs";
import { concatenateBytes } from "../program/byte_concatenation.mjs";
import { offerDownload } from "./file_download.mjs";
import { openTerminal } from "../terminal/page_terminal.mjs";
import { ProblemPicture } from "../picture/problem_picture.mjs";
import { RunHistory } from "./run_history.mjs";
import { ScreenOutput } from "../terminal/screen_output.mjs";
import { SolutionLineFinder } from "../picture/solution_line.mjs";
import { stoppedStatus } from "../program/solver_program.mjs";
import { TerminalLineDiscipline } from "../terminal/terminal_line_discipline.mjs";
import { addTouchKeys, pressLeavesFocus } from "../terminal/touch_keys.mjs";
import { TouchScreenLayout } from "./touch_screen_layout.mjs";
import { warmUp } from "../program/warm_up.mjs";
import { WorkerRun } from "../program/worker_run.mjs";

const encoder = new TextEncoder();

class SolverPage {
    // coordinates: those of a point in the program's problems (2 or 3);
    // wasmBase64: the program; workerScript: the text of the worker's script;
    // solutionHeading: the line the program prints before its solution line.
    // Terminal, FitAddon: xterm.js's constructors. elements: the page's
    // terminal container, its keys' help and the list in it, the row of
    // touch keys, buttons, file input, status line, list of finished runs,
    // and the picture with its figure and the buttons between it and the
    // terminal.
    constructor({ programName, coordinates, wasmBase64, workerScript, solutionHeading, Terminal, FitAddon, elements }) {
        this.programName = programName;
        this.solutionHeading = solutionHeading;
        this.elements = elements;
        this.module = WebAssembly.compile(decodeBase64(wasmBase64));
        this.workerUrl = URL.createObjectURL(new Blob([workerScript], { type: "text/javascript" }));
        this.terminal = openTerminal({
            Terminal,
            FitAddon,
            container: elements.terminal,
            describedBy: elements.terminalKeys.id,
            onInput: (text) => this.typed(text),
            programRunning: () => this.running,
        });
        this.touchScreen = new TouchScreenLayout({
            root: elements.terminal.ownerDocument.documentElement,
            keyHelp: elements.keyHelp,
            terminalBox: elements.terminal,
            keyRow: elements.touchKeys,
            terminalHasFocus: () => elements.terminal.contains(elements.terminal.ownerDocument.activeElement),
        });
        addTouchKeys(elements.touchKeys, this.terminal);
        this.screen = new ScreenOutput(
            (bytes, parsed) => this.terminal.write(bytes, parsed),
            () => ({ rows: this.terminal.rows, scrollback: this.terminal.options.scrollback }),
        );
        this.running = false;
        this.lines = null; // the line discipline of the run in progress
        this.workerRun = null;
        this.solutionLine = null; // the finder of the run's solution line, for the picture
        this.transcript = [];
        this.session = [];
        this.exitStatus = null;
        this.runCount = 0;
        this.history = new RunHistory();
        this.picture = elements.picture
            ? new ProblemPicture(elements.picture, elements.pictureCaption, {
                  dimension: coordinates,
              })
            : null;
        elements.runAgain.addEventListener("click", () => this.runAfterAsking(null));
        elements.dataFile.addEventListener("change", () => {
            const file = elements.dataFile.files[0];
            elements.dataFile.value = ""; // so that choosing the same file again runs it again
            if (file !== undefined) {
                this.runAfterAsking(file);
            }
        });
        elements.finishedRuns.addEventListener("click", (event) => this.saveClicked(event.target));
        this.connectKeyHelpAndPictureButtons(elements);
        window.addEventListener("beforeunload", (event) => {
            if (this.running || this.history.hasUnsaved()) {
                event.preventDefault();
            }
        });
    }

    // The key help's line and the buttons between the terminal and the
    // picture. A press on one leaves the focus where it is, and its use gives
    // the terminal the focus; but for the key help on a touch screen, where
    // the focus would bring up the on-screen keyboard over the help.
    connectKeyHelpAndPictureButtons(elements) {
        const keyHelpSummary = elements.keyHelp.querySelector("summary");
        pressLeavesFocus(keyHelpSummary);
        keyHelpSummary.addEventListener("click", () => {
            if (!this.touchScreen.onTouchScreen) {
                this.terminal.focus();
            }
        });
        pressLeavesFocus(elements.showPicture);
        elements.showPicture.addEventListener("click", () => {
            elements.pictureFigure.scrollIntoView({ block: "start" });
            this.terminal.focus();
        });
        pressLeavesFocus(elements.showTerminal);
        elements.showTerminal.addEventListener("click", () => {
            elements.terminal.scrollIntoView({ block: "start" });
            this.terminal.focus();
        });
    }

    typed(text) {
        this.touchScreen.typed();
        if (this.running) {
            this.lines.receive(text);
        } else if (text.includes("\r")) {
            this.run(null);
        }
    }

    // Runs the program anew from a control outside the terminal; a run in
    // progress is stopped only if the user says so.
    runAfterAsking(file) {
        if (this.running && !window.confirm(`Stop the running ${this.programName} and start a new run?`)) {
            this.terminal.focus();
            return;
        }
        this.run(file);
    }

    // Runs the program once, its input typed at the terminal or read from
    // `file`. A run in progress is stopped first, its output not yet shown
    // dropped, as Ctrl+C drops it.
    async run(file) {
        if (this.running) {
            this.screen.discard();
            this.stop();
        }
        this.running = true;
        this.runCount += 1;
        this.transcript = [];
        this.session = [];
        this.solutionLine = new SolutionLineFinder(this.solutionHeading);
        this.picture?.reset();
        this.screen.show(encoder.encode(`${runHeading(this.runCount, this.programName, file)}\r\n`));
        // Lines typed while the program reads a file are echoed and go
        // nowhere, as at a terminal where the shell would read them later.
        const session = this.session;
        this.lines = new TerminalLineDiscipline({
            display: (bytes) => this.screen.show(bytes, () => session.push(bytes)),
            deliver: (pieces) => (file === null ? this.sendInput(pieces) : undefined),
            discardOutput: () => this.screen.discard(),
            interrupt: () => this.stop(),
        });
        this.setStatus(
            "running",
            file === null
                ? `${this.programName} is running: type your answers in the terminal.`
                : `${this.programName} is reading ${file.name}.`,
        );
        this.terminal.focus();
        const run = this.runCount;
        const module = await this.module;
        if (run !== this.runCount || !this.running) {
            return; // stopped before the program was compiled
        }
        this.workerRun = new WorkerRun({
            workerUrl: this.workerUrl,
            module,
            file,
            onWritten: (entries, observations) => this.written(entries, observations),
            onWaiting: () => (this.elements.status.dataset.input = "waiting"),
            onEnded: (status) => this.finished(status & 255),
            onFailed: (message) => this.finished(null, message),
        });
    }

    sendInput(pieces) {
        const status = this.elements.status;
        status.dataset.input = "";
        status.dataset.inputLines = String(Number(status.dataset.inputLines) + 1);
        this.workerRun?.sendInput(pieces);
    }

    written(entries, observations) {
        for (const { stream, bytes } of entries) {
            this.transcript.push(bytes);
            this.lines.write(bytes);
            if (stream === "error") {
                this.picture?.errorWritten(bytes);
            }
            const solutionLine = stream === "output" ? this.solutionLine.take(bytes) : null;
            if (solutionLine !== null) {
                this.picture?.solutionPrinted(solutionLine);
            }
        }
        for (const event of observations) {
            this.picture?.observe(event);
        }
    }

    // Ctrl+C: the program ends at once, wherever it is.
    stop() {
        this.workerRun?.stop();
        this.finished(stoppedStatus);
    }

    finished(status, fault) {
        this.running = false;
        this.lines = null;
        this.workerRun = null;
        this.exitStatus = status;
        this.picture?.runEnded(status, fault);
        const ending = status === null ? `[${this.programName} failed: ${fault}]` : `[exit status ${status}]`;
        // The session gets the last pieces the screen shows after this.
        this.history.add({ number: this.runCount, status, ending, transcript: this.transcript, session: this.session });
        this.listFinishedRuns();
        // The status says the run ended only when all of it shows.
        const run = this.runCount;
        const trailer = `\r\n${ending}\r\nPress Enter to run ${this.programName} again.\r\n`;
        this.screen.show(encoder.encode(trailer), () => {
            if (this.runCount === run && !this.running) {
                this.setStatus("ended", `${ending} Enter in the terminal, or Run again, starts a new run.`);
            }
        });
        this.terminal.focus();
    }

    // The status line, and in its data attributes what the page is doing,
    // for scripts and tests: data-state ("running" or "ended"), data-run (the
    // run's number), data-exit-status (once it has ended), data-input
    // ("waiting" while the program waits for a line) and data-input-lines
    // (the lines handed to the program in this run).
    setStatus(state, text) {
        const status = this.elements.status;
        status.textContent = text;
        status.dataset.state = state;
        status.dataset.run = String(this.runCount);
        status.dataset.input = "";
        status.dataset.inputLines = "0";
        status.dataset.exitStatus = this.exitStatus === null || state !== "ended" ? "" : String(this.exitStatus);
    }

    // The program's bytes in the run in progress, or in the last run.
    transcriptBytes() {
        return concatenateBytes(this.transcript);
    }

    // The finished runs, newest first, each named by its number, as is each
    // of its save buttons for a screen reader.
    listFinishedRuns() {
        const document = this.elements.finishedRuns.ownerDocument;
        const items = this.history.runs.map((run) => {
            const item = document.createElement("li");
            item.append(`Run ${run.number}: ${run.ending} `);
            for (const [kept, label] of [
                ["transcript", "Save the program's bytes"],
                ["session", "Save the session as shown"],
            ]) {
                const button = document.createElement("button");
                button.type = "button";
                button.textContent = label;
                button.setAttribute("aria-label", `${label}, run ${run.number}`);
                button.dataset.run = String(run.number);
                button.dataset.kept = kept;
                item.append(button, " ");
            }
            return item;
        });
        this.elements.finishedRuns.replaceChildren(...items);
    }

    // The bytes kept of a finished run: its "transcript" or its "session".
    keptBytes(number, kept) {
        return concatenateBytes(this.history.find(number)[kept]);
    }

    saveClicked(target) {
        const number = Number(target.dataset.run);
        if (this.history.find(number) === undefined) {
            return;
        }
        const kept = target.dataset.kept;
        offerDownload(`${this.programName}-run${number}-${kept}.txt`, this.keptBytes(number, kept));
        this.history.markSaved(number);
        this.terminal.focus();
    }
}

// The line that begins a run on the terminal, as a shell's prompt and the
// command typed after it show a program started, with the run's number that
// its entry among the finished runs has.
function runHeading(number, programName, file) {
    return `[run ${number}] $ ${programName}${file === null ? "" : ` < ${file.name}`}`;
}

// Starts the page and its first run, and the warm-up of its program's solve
// (warm_up.mjs); returns the page, which the browser tests reach as
// window.solverPage.
export function startPage(settings) {
    const page = new SolverPage(settings);
    page.run(null);
    page.module.then((module) => warmUp({ workerUrl: page.workerUrl, module, coordinates: settings.coordinates }));
    return page;
}
