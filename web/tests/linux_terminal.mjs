// A Linux terminal for the pages' tests to compare with: a Linux program run
// in a tmux pane of a given size, lines typed into it as a person types
// them, waiting for each prompt, and what the terminal showed: the pane's
// rows, and every byte the pane received, as `script` records a session.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

// The number of read(2) in /proc/PID/syscall, by processor.
const readSystemCall = { x64: 0, arm64: 63 }[process.arch];

// How often the program's state is looked at while the test waits for it
// (milliseconds).
const pollInterval = 5;

export class LinuxTerminal {
    // Starts `program` in a pane of `columns` by `rows`; the program starts
    // once the pane's bytes are recorded.
    constructor(program, { columns, rows }) {
        this.directory = fs.mkdtempSync(path.join(os.tmpdir(), "linux-terminal-"));
        this.socket = `solver-test-${process.pid}-${path.basename(this.directory)}`;
        this.recording = path.join(this.directory, "session.bytes");
        const start = path.join(this.directory, "start");
        // The shell of the pane writes the program's exit status here: tmux
        // has been seen to miss the end of the pane's process.
        this.statusFile = path.join(this.directory, "status");
        this.programName = path.basename(program);
        const configuration = path.join(this.directory, "tmux.conf");
        fs.writeFileSync(
            configuration,
            'set -g remain-on-exit on\nset -g remain-on-exit-format ""\nset -g status off\nset -g history-limit 5000\n',
        );
        execFileSync("mkfifo", [start]);
        this.tmux(
            "-f",
            configuration,
            "new-session",
            "-d",
            "-x",
            String(columns),
            "-y",
            String(rows),
            `cat '${start}' >/dev/null; '${program}'; echo $? > '${this.statusFile}'`,
        );
        this.recordingDone = `${this.recording}.done`;
        this.tmux("pipe-pane", "-o", `cat > '${this.recording}'; touch '${this.recordingDone}'`);
        fs.writeFileSync(start, "\n");
        this.shell = this.pane("#{pane_pid}");
        this.bytesReadBefore = -1; // by the program, before the last line was typed
    }

    tmux(...argumentList) {
        return execFileSync("tmux", ["-L", this.socket, ...argumentList], {
            encoding: "latin1",
            stdio: ["ignore", "pipe", "pipe"],
        });
    }

    pane(format) {
        return this.tmux("display-message", "-p", format).trim();
    }

    // The program's process, a child of the pane's shell, or null before it
    // has started and once it has ended.
    programProcess() {
        try {
            const children = fs.readFileSync(`/proc/${this.shell}/task/${this.shell}/children`, "latin1");
            return (
                children
                    .split(" ")
                    .filter((pid) => pid !== "")
                    .find((pid) => fs.readFileSync(`/proc/${pid}/comm`, "latin1").trim() === this.programName) ?? null
            );
        } catch {
            return null; // the shell, or the program, ended while it was looked at
        }
    }

    hasEnded() {
        return fs.existsSync(this.statusFile);
    }

    // Waits until the program has read the last line typed and waits in a
    // read of standard input again, or has ended.
    async waitForRead() {
        while (!this.hasEnded()) {
            const pid = this.programProcess();
            try {
                const systemCall = fs.readFileSync(`/proc/${pid}/syscall`, "latin1");
                if (this.bytesRead(pid) > this.bytesReadBefore && systemCall.startsWith(`${readSystemCall} 0x0 `)) {
                    return;
                }
            } catch {
                // the program has not started yet, or ended while it was looked at
            }
            await sleep(pollInterval);
        }
    }

    bytesRead(pid) {
        return Number(/^rchar: (\d+)$/m.exec(fs.readFileSync(`/proc/${pid}/io`, "latin1"))[1]);
    }

    // Types the line and Enter, once the program waits for it.
    async typeLine(line) {
        await this.waitForRead();
        this.bytesReadBefore = this.hasEnded() ? -1 : this.bytesRead(this.programProcess());
        this.tmux("send-keys", "-l", line);
        this.tmux("send-keys", "Enter");
    }

    // Presses a key in tmux's names, such as C-d.
    async pressKey(key) {
        await this.waitForRead();
        this.tmux("send-keys", key);
    }

    // Waits for the program's end; its exit status, the pane's rows (the
    // scrolled-back ones included, without the empty rows at the end) and
    // the bytes the pane received.
    async ended() {
        // The pane is dead once tmux has read all the program wrote.
        while (!this.hasEnded() || this.pane("#{pane_dead}") !== "1") {
            await sleep(pollInterval);
        }
        const status = Number(fs.readFileSync(this.statusFile, "latin1"));
        const rows = this.tmux("capture-pane", "-p", "-S", "-", "-E", "-").split("\n");
        while (rows.length > 0 && rows[rows.length - 1] === "") {
            rows.pop();
        }
        this.tmux("kill-server"); // ends the recording; its last bytes are in the file once cat has ended
        while (!fs.existsSync(this.recordingDone)) {
            await sleep(pollInterval);
        }
        const session = fs.readFileSync(this.recording, "latin1");
        this.close();
        return { status, rows, session };
    }

    close() {
        try {
            this.tmux("kill-server");
        } catch {
            // already gone
        }
        fs.rmSync(this.directory, { recursive: true, force: true });
    }
}
