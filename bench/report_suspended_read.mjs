// Measures the bytes of call stack that a read of the browser build saves
// when it waits, and writes them as docs/figures/suspended-read.md, the
// figures that console_io/operating_system_wasm.cpp sizes its room by.
//
// Each program of the browser build runs sessions through the loader with
// every read waiting and delivering one byte, so that each statement of the
// dialogue waits at every byte of its line: random sessions as a person might
// type them (web/tests/random_session.mjs), and sessions with a value after an
// empty line, the planar start point's coordinates on two lines and values on
// long lines. At the unwind of each read the room's record tells how far the
// saved frames reach.
//
//   cmake --workflow --preset wasm
//   node bench/report_suspended_read.mjs [--programs build-wasm] [--output FILE]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";
import { fileURLToPath } from "node:url";
import { runProgram } from "../web/program/solver_program.mjs";
import { randomNumbers, randomSession } from "../web/tests/random_session.mjs";
import { programCoordinates } from "../web/page/solver_programs.mjs";

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values: options } = parseArgs({
    options: {
        programs: { type: "string", default: path.join(repository, "build-wasm") },
        output: { type: "string", default: path.join(repository, "docs", "figures", "suspended-read.md") },
    },
});

const randomSessions = 200;
const seed = 20261222;
// Sessions that take a statement past the end of its line: a value after an
// empty line, a statement's values on more than one line, a long line.
// The programs, by their points' coordinates.
const chosenSessions = {
    2: [
        ["", "2", "", "1", "2", "3", "", "4", "5", "6", "", "0", "", "0", ""],
        ["1", "1 2 3", "0", "0", ""],
        ["1", " ".repeat(600) + "1", "2", "3", " ".repeat(300) + "0, " + " ".repeat(300) + "0", ""],
    ],
    3: [
        ["", "1", "", "1", "2", "", "3", "4", "", "0", "", "0", "", "0", ""],
        ["1", "1 2 3 4", "0 0", "0", ""],
        ["1", " ".repeat(600) + "1", "2", "3", "4", "0," + " ".repeat(600) + "0, 0", ""],
    ],
};

// The record of the room of the instance the loader makes: where the next
// saved frame goes and where the room ends, two 32-bit addresses
// (console_io/operating_system_wasm.cpp). The room is empty when the instance
// is made: its start is where the next frame goes then.
let room = null;
const instantiate = WebAssembly.instantiate;
WebAssembly.instantiate = async (...parameters) => {
    const made = await instantiate(...parameters);
    const { exports } = made.instance ?? made;
    const record = () => new Uint32Array(exports.memory.buffer, exports.suspended_read.value, 2);
    const [start, end] = record();
    room = { start, size: end - start, next: () => record()[0] };
    return made;
};

// Runs `input` through the program a byte a read, every read waiting, and
// adds the bytes each read saved to `counts` (saved bytes -> reads).
async function measureSession(module, input, counts) {
    let offset = 0;
    const host = {
        // A thenable, whose `then` the loader's await calls once the program
        // has unwound into the room.
        readInput: () => ({
            then(resolve) {
                const saved = room.next() - room.start;
                counts.set(saved, (counts.get(saved) ?? 0) + 1);
                resolve(input.subarray(offset, Math.min(input.length, offset + 1)));
                offset += 1;
            },
        }),
        writeOutput: () => 0,
        writeError: () => {},
    };
    await runProgram(module, host);
}

function commitDescription() {
    const git = (...parameters) =>
        spawnSync("git", ["-C", repository, ...parameters], { encoding: "utf8" }).stdout.trim();
    const changed = git("status", "--porcelain", "--untracked-files=no") !== "";
    return `commit ${git("log", "-1", "--format=%h of %cs")}` + (changed ? ", with changes not committed" : "");
}

const lines = [
    "# What a waiting read saves",
    "",
    "Written by `bench/report_suspended_read.mjs`; a run writes this file anew.",
    "",
    `- tree: ${commitDescription()}`,
    `- sessions: ${randomSessions} random ones of each program (seed ${seed}) and ` +
        `${chosenSessions[2].length} chosen ones, every read waiting and given one byte`,
    "",
    "| Program | Bytes saved | Reads | The room | Room over the most saved |",
    "|---|---:|---:|---:|---:|",
];
for (const [program, coordinates] of Object.entries(programCoordinates)) {
    const module = await WebAssembly.compile(fs.readFileSync(path.join(options.programs, `${program}.wasm`)));
    const random = randomNumbers(seed);
    const sessions = [
        ...Array.from({ length: randomSessions }, () => randomSession(random, program)),
        ...chosenSessions[coordinates],
    ];
    const counts = new Map();
    for (const session of sessions) {
        await measureSession(module, new TextEncoder().encode(session.map((line) => `${line}\n`).join("")), counts);
    }
    const most = Math.max(...counts.keys());
    for (const [saved, reads] of [...counts.entries()].sort((a, b) => a[0] - b[0])) {
        const roomCells = saved === most ? `${room.size} | ${Math.floor(room.size / most)}` : " | ";
        lines.push(`| \`${program}\` | ${saved} | ${reads} | ${roomCells} |`);
    }
}
fs.writeFileSync(options.output, lines.join("\n") + "\n");
console.log(`wrote ${options.output}`);
