// Tests of the loader and the Node.js runner with the programs of the browser
// build, each against the Linux program of a native build on the same bytes:
//
//   SOLVER_BROWSER_PROGRAMS=build-wasm SOLVER_NATIVE_PROGRAMS=build \
//       node web/tests/solver_program_test.mjs
//
// A web page hands a program its input a line at a time, when a person has
// typed it; these tests do the same with delayed promises, stop a program in
// a read, read what the program reports of the problem, make a write fail and
// feed a line larger than the program's memory.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { hostModules } from "../program/host_interface.mjs";
import { errorNumbers, ProgramStopped, runProgram, stoppedStatus } from "../program/solver_program.mjs";
import { browserPrograms, nativePrograms, runner } from "./build_directories.mjs";
import { iterationCapSession } from "./iteration_cap_sessions.mjs";
import { writeLongLineFile } from "./long_line_file.mjs";
import { programCoordinates, programNames } from "../page/solver_programs.mjs";

const modules = new Map();
function programModule(program) {
    if (!modules.has(program)) {
        const bytes = fs.readFileSync(path.join(browserPrograms, `${program}.wasm`));
        modules.set(program, new WebAssembly.Module(bytes));
    }
    return modules.get(program);
}

// The Linux program's bytes and status for `input`; `shellRedirection`, when
// given, is applied to its standard output by the shell.
function nativeRun(program, input, shellRedirection = "") {
    const command = `exec "${path.join(nativePrograms, program)}" ${shellRedirection}`;
    const result = spawnSync("sh", ["-c", command], { input, maxBuffer: 1 << 30 });
    return { output: result.stdout, error: result.stderr, status: result.status };
}

function concatenated(pieces) {
    return Buffer.concat(pieces.map((piece) => Buffer.from(piece)));
}

// A host that collects the program's output and error, and answers each read
// with the next of `lines` after `delay` milliseconds, as a person types them.
// `atEachRead` sees the output written so far whenever the program reads.
function typingHost(lines, { delay = 5, atEachRead = () => {}, writeOutput } = {}) {
    const output = [];
    const error = [];
    const events = [];
    let next = 0;
    return {
        output,
        error,
        events,
        readInput(capacity) {
            atEachRead(concatenated(output), next);
            const line = next < lines.length ? Buffer.from(lines[next++]) : Buffer.alloc(0);
            assert.ok(line.length <= capacity);
            return new Promise((resolve) => setTimeout(() => resolve(line), delay));
        },
        writeOutput(memory, start, end) {
            output.push(memory.slice(start, end));
            return writeOutput ? writeOutput(memory, start, end) : 0;
        },
        writeError(memory, start, end) {
            error.push(memory.slice(start, end));
        },
        observe(event) {
            events.push(event);
        },
    };
}

function asTyped(lines) {
    return lines.map((line) => `${line}\n`);
}

const planarLines = asTyped(["3", "0", "0", "1", "4", "0", "2", "0", "3", "1.5", "1", "1", ""]);
const spatialLines = asTyped(["2", "1", "2", "3", "1", "-1", "0", "2", "2", "1 1 1", ""]);
// Each program with the session above of its points' coordinates.
const programSessions = programNames.map((program) => [
    program,
    { 2: planarLines, 3: spatialLines }[programCoordinates[program]],
]);

test("a program imports the functions of the host interface and nothing else", () => {
    const interfaceFunctions = Object.entries(hostModules).flatMap(([module, functions]) =>
        Object.keys(functions).map((name) => `${module}.${name}`),
    );
    for (const program of programNames) {
        const imports = WebAssembly.Module.imports(programModule(program)).map(
            ({ module, name, kind }) => `${module}.${name}${kind === "function" ? "" : ` (${kind})`}`,
        );
        assert.deepEqual(imports.sort(), interfaceFunctions.sort(), program);
    }
});

test("a session typed line by line, each line late, gives the Linux program's bytes", async () => {
    for (const [program, lines] of programSessions) {
        const expected = nativeRun(program, lines.join(""));
        // The program waits with everything written that comes before the
        // line it waits for: what the Linux program writes before it meets
        // the end of input after the lines given so far.
        const host = typingHost(lines, {
            atEachRead(outputSoFar, linesGiven) {
                const writtenBefore = nativeRun(program, lines.slice(0, linesGiven).join("")).output;
                assert.deepEqual(outputSoFar, writtenBefore, `${program}, read ${linesGiven + 1}`);
            },
        });
        const status = await runProgram(programModule(program), host);
        assert.deepEqual(concatenated(host.output), expected.output, program);
        assert.deepEqual(concatenated(host.error), expected.error, program);
        assert.equal(status & 255, expected.status, program);
        assert.equal(status, 0, program);
    }
});

test("a read that is answered at once and one that waits give the same bytes", async () => {
    const lines = planarLines;
    const waiting = typingHost(lines);
    await runProgram(programModule("planar_solver"), waiting);
    let next = 0;
    const immediate = typingHost(lines);
    immediate.readInput = () => Buffer.from(next < lines.length ? lines[next++] : "");
    await runProgram(programModule("planar_solver"), immediate);
    assert.deepEqual(concatenated(immediate.output), concatenated(waiting.output));
});

test("the end of input, an illegal character and the last line without its line feed", async () => {
    const cases = [
        ["planar_solver", []],
        ["planar_solver", asTyped(["2", "1", "1x"])],
        ["spatial_solver", asTyped(["0", "1 2"])],
        ["spatial_solver", [...asTyped(["0", "1 2 3"]), "4"]],
    ];
    for (const [program, lines] of cases) {
        const expected = nativeRun(program, lines.join(""));
        const host = typingHost(lines, { delay: 0 });
        const status = await runProgram(programModule(program), host);
        assert.deepEqual(concatenated(host.output), expected.output, `${program} ${lines}`);
        assert.deepEqual(concatenated(host.error), expected.error, `${program} ${lines}`);
        assert.equal(status, -1, `${program} ${lines}`);
        assert.equal(status & 255, expected.status);
    }
});

test("sessions whose results are NaNs of either sign, infinities or overflows give Linux's bytes", async () => {
    // WebAssembly leaves the sign of an arithmetic NaN to the engine; the
    // programs must print what Linux prints all the same.
    const cases = [
        ["planar_solver", ["2", "1", "1", "0", "2", "2", "0", "0", "0", ""]],
        ["planar_solver", ["1", "NaN", "0", "1", "0", "0", ""]],
        ["planar_solver", ["2", "Inf", "0", "1", "-Inf", "0", "1", "0", "0", ""]],
        ["planar_solver", ["1", "-0", "-0", "0", "-0", "-0", ""]],
        ["planar_solver", ["2", "3e38", "3e38", "1", "-3e38", "-3e38", "1", "1", "1", ""]],
        ["planar_solver", ["2", "1e-45", "0", "1", "-1e-45", "0", "1", "0", "0", ""]],
        ["spatial_solver", ["2", "1", "2", "3", "0", "4", "5", "6", "0", "0 0 0", ""]],
        ["spatial_solver", ["2", "Inf", "0", "0", "1", "-Inf", "0", "0", "1", "0 0 0", ""]],
        ["spatial_solver", ["1", "1e39", "0", "0", "1", "1 1 1", ""]],
    ];
    for (const [program, typedLines] of cases) {
        const lines = asTyped(typedLines);
        const expected = nativeRun(program, lines.join(""));
        const host = typingHost(lines, { delay: 0 });
        const status = await runProgram(programModule(program), host);
        assert.deepEqual(concatenated(host.output).toString(), expected.output.toString(), `${program} ${typedLines}`);
        assert.deepEqual(concatenated(host.error), expected.error, `${program} ${typedLines}`);
        assert.equal(status & 255, expected.status, `${program} ${typedLines}`);
    }
});

test("a read rejected with ProgramStopped ends the program with the stopped status", async () => {
    const lines = planarLines.slice(0, 3);
    const host = typingHost(lines);
    const readLine = host.readInput.bind(host);
    let reads = 0;
    host.readInput = (capacity) =>
        ++reads <= lines.length ? readLine(capacity) : Promise.reject(new ProgramStopped());
    const status = await runProgram(programModule("planar_solver"), host);
    assert.equal(status, stoppedStatus);
    assert.equal(reads, lines.length + 1);
    const expectedSoFar = nativeRun("planar_solver", lines.join("")).output;
    // What the Linux program wrote before it met the end of input, the
    // stopped one wrote before it was stopped; nothing followed.
    assert.deepEqual(concatenated(host.output), expectedSoFar);
    assert.deepEqual(concatenated(host.error), Buffer.alloc(0));
});

test("any other failure of a read rejects the run", async () => {
    const host = typingHost([]);
    host.readInput = () => Promise.reject(new TypeError("the page went away"));
    await assert.rejects(runProgram(programModule("planar_solver"), host), TypeError);
});

test("a failed write gives the report the Linux program gives for the same error", async () => {
    const cases = [
        [errorNumbers.ENOSPC, ">/dev/full"],
        [errorNumbers.EBADF, ">&-"],
    ];
    for (const [program, lines] of programSessions) {
        for (const [code, redirection] of cases) {
            const expected = nativeRun(program, lines.join(""), redirection);
            const host = typingHost(lines, { delay: 0, writeOutput: () => code });
            const status = await runProgram(programModule(program), host);
            assert.deepEqual(concatenated(host.error).toString(), expected.error.toString());
            assert.equal(status & 255, expected.status);
            assert.equal(host.output.length, 1, "nothing is written after the failed write");
        }
    }
});

test("every error number a host may give is reported in the words of Linux", async () => {
    const names = Object.keys(errorNumbers);
    const linuxTexts = spawnSync("python3", [
        "-c",
        "import errno, os, sys\nfor name in sys.argv[1:]: print(os.strerror(getattr(errno, name)))",
        ...names,
    ])
        .stdout.toString()
        .split("\n");
    for (const [i, name] of names.entries()) {
        const host = typingHost([], { delay: 0, writeOutput: () => errorNumbers[name] });
        const status = await runProgram(programModule("planar_solver"), host);
        assert.equal(
            concatenated(host.error).toString(),
            `? System Error:\n? ${linuxTexts[i]}\n? WRITE(UNIT=*,...\n`,
            name,
        );
        assert.equal(status, -1);
    }
});

// The single nearest a number, as the programs store a value typed for it.
const asSingle = Math.fround;

// The coordinates of the solution line that the program printed after its
// heading, as numbers.
function printedSolution(output) {
    const [, line] = /coordinates are:?\r\n([^\r]*)\r\n/.exec(output.toString("latin1"));
    return line.split(",").map(Number);
}

// Every coordinate of every report: the start and the first iterate, which
// is the start, with values that differ in each coordinate, and the point
// that the solve ended on against the solution line printed, to the
// program's eight significant digits; the iterates one per iteration, each a
// stored single, and 0 beyond the problem's dimension.
function checkIterationsAndEnding(events, host, { start, dimension, ending }) {
    const names = ["x", "y", "z"];
    const iterations = events.filter((event) => event.kind === "iteration");
    const ended = events.at(-1);
    assert.equal(ended.kind, "solve_ended");
    assert.equal(ended.ending, ending);
    assert.equal(ended.cycleLength > 0, ending === "settled_cycle", `a cycle of ${ended.cycleLength}`);
    assert.equal(iterations.length, ended.iterationCount);
    iterations.forEach((event, i) => {
        assert.equal(event.iteration, i + 1);
        names.forEach((name, k) => {
            assert.equal(asSingle(event[name]), event[name], "a stored single");
            if (k >= dimension) {
                assert.equal(event[name], 0, `${name} beyond the dimension`);
            }
        });
    });
    assert.deepEqual(
        names.map((name) => iterations[0][name]),
        start,
        "the first iteration starts from the start point",
    );
    const report = concatenated(host.output).toString();
    assert.match(report, new RegExp(` Problem converged in +${ended.iterationCount} iterations\\.`));
    const printed = printedSolution(concatenated(host.output));
    assert.equal(printed.length, dimension);
    names.forEach((name, k) => {
        if (k < dimension) {
            const near = Math.abs(ended[name] - printed[k]) <= 1e-7 * Math.max(1, Math.abs(printed[k]));
            assert.ok(near, `${name}: ${ended[name]} printed ${printed[k]}`);
        } else {
            assert.equal(ended[name], 0, `${name} beyond the dimension`);
        }
    });
}

test("the planar program reports the problem as it stores it", async () => {
    const lines = asTyped(["3", "0.1", "0", "1", "4", "0", "2", "0", "3", "1e-1", "1", "0.5", ""]);
    const host = typingHost(lines, { delay: 0 });
    await runProgram(programModule("planar_solver"), host);
    const events = host.events;
    assert.deepEqual(events.slice(0, 4), [
        { kind: "demand_point", number: 1, x: asSingle(0.1), y: 0, z: 0, weight: 1 },
        { kind: "demand_point", number: 2, x: 4, y: 0, z: 0, weight: 2 },
        { kind: "demand_point", number: 3, x: 0, y: 3, z: 0, weight: asSingle(0.1) },
        { kind: "start_point", x: 1, y: 0.5, z: 0 },
    ]);
    checkIterationsAndEnding(events.slice(4), host, { start: [1, 0.5, 0], dimension: 2, ending: "converged" });
});

test("the spatial program reports its third coordinate", async () => {
    const lines = asTyped(["2", "1", "2", "3", "1", "-1", "0", "2", "2", "1 0.5 0.25", ""]);
    const host = typingHost(lines, { delay: 0 });
    await runProgram(programModule("spatial_solver"), host);
    const events = host.events;
    assert.deepEqual(events.slice(0, 3), [
        { kind: "demand_point", number: 1, x: 1, y: 2, z: 3, weight: 1 },
        { kind: "demand_point", number: 2, x: -1, y: 0, z: 2, weight: 2 },
        { kind: "start_point", x: 1, y: 0.5, z: 0.25 },
    ]);
    // A settled cycle, reported as converged.
    const ending = "settled_cycle";
    checkIterationsAndEnding(events.slice(3), host, { start: [1, 0.5, 0.25], dimension: 3, ending });
});

// The iterations reach the host in batches: each is reported once, in order,
// whether the solve takes one iteration (a batch of one) or runs to the cap
// (hundreds of full batches and a part of one).
test("every iteration of a solve is reported once, in order, in one batch or in many", async () => {
    const solves = [
        { program: "spatial_solver", lines: asTyped(["1", "7", "7", "7", "1", "1.5*7 8 9", ""]), iterations: 1 },
        { program: "planar_solver", lines: iterationCapSession("planar_solver").split(/(?<=\n)/), iterations: 100000 },
    ];
    for (const { program, lines, iterations } of solves) {
        const host = typingHost(lines, { delay: 0 });
        await runProgram(programModule(program), host);
        const ended = host.events.at(-1);
        const numbers = host.events.filter((event) => event.kind === "iteration").map((event) => event.iteration);
        assert.equal(ended.kind, "solve_ended", program);
        assert.equal(ended.iterationCount, iterations, program);
        assert.equal(numbers.length, iterations, program);
        assert.ok(
            numbers.every((number, i) => number === i + 1),
            `${program}: iterations numbered 1 to ${iterations}`,
        );
    }
});

test("a host that takes the iterations as values gets every event that observe gets, in order", async () => {
    const lines = asTyped(["2", "1", "2", "3", "1", "-1", "0", "2", "2", "1 0.5 0.25", ""]);
    const observed = typingHost(lines, { delay: 0 });
    await runProgram(programModule("spatial_solver"), observed);
    const valued = typingHost(lines, { delay: 0 });
    valued.observe = (event) => {
        assert.notEqual(event.kind, "iteration", "an iteration given to observe");
        valued.events.push(event);
    };
    valued.observeIterations = (first, x, y, z) =>
        x.forEach((value, i) =>
            valued.events.push({ kind: "iteration", iteration: first + i, x: value, y: y[i], z: z[i] }),
        );
    await runProgram(programModule("spatial_solver"), valued);
    assert.ok(observed.events.filter((event) => event.kind === "iteration").length > 1);
    assert.deepEqual(valued.events, observed.events);
});

// The runner as a command, with input from a file, against the Linux program.
function runnerAgainstNative(program, inputPath) {
    const expected = spawnSync(path.join(nativePrograms, program), [], {
        stdio: [fs.openSync(inputPath, "r"), "pipe", "pipe"],
        maxBuffer: 1 << 30,
    });
    const actual = spawnSync(process.execPath, [runner, path.join(browserPrograms, `${program}.wasm`)], {
        stdio: [fs.openSync(inputPath, "r"), "pipe", "pipe"],
        maxBuffer: 1 << 30,
    });
    return { expected, actual };
}

test("the runner gives a session from a file byte for byte, with the status", () => {
    const directory = fs.mkdtempSync("/tmp/solver_program_test_");
    try {
        const cases = [
            ...programSessions.map(([program, lines]) => [program, lines.join("")]),
            ["planar_solver", "1\n1;2\n"],
        ];
        for (const [program, input] of cases) {
            const inputPath = path.join(directory, "input");
            fs.writeFileSync(inputPath, input);
            const { expected, actual } = runnerAgainstNative(program, inputPath);
            assert.deepEqual(actual.stdout, expected.stdout, input);
            assert.deepEqual(actual.stderr, expected.stderr, input);
            assert.equal(actual.status, expected.status, input);
        }
    } finally {
        fs.rmSync(directory, { recursive: true });
    }
});

// Runs COMMAND with a standard output whose reader is gone before it starts,
// through Python, which has the pipe call; returns its standard error and
// status.
function runWithReaderGone(command, input) {
    const script = `
import os, subprocess, sys
reader, writer = os.pipe()
os.close(reader)
child = subprocess.run(sys.argv[1:], input=sys.stdin.buffer.read(), stdout=writer,
                       stderr=subprocess.PIPE)
sys.stdout.buffer.write(child.stderr)
sys.exit(child.returncode)
`;
    const result = spawnSync("python3", ["-c", script, ...command], { input });
    return { error: result.stdout, status: result.status };
}

test("the runner reports a standard output whose reader has gone, as Linux does", () => {
    for (const [program, lines] of programSessions) {
        const input = lines.join("");
        const expected = runWithReaderGone([path.join(nativePrograms, program)], input);
        const actual = runWithReaderGone(
            [process.execPath, runner, path.join(browserPrograms, `${program}.wasm`)],
            input,
        );
        assert.equal(expected.error.toString(), "? System Error:\n? Broken pipe\n? WRITE(UNIT=*,...\n");
        assert.deepEqual(actual.error, expected.error, program);
        assert.equal(actual.status, expected.status, program);
    }
});

test("a line of 300 MB gives the allocation report after the greeting", () => {
    const directory = fs.mkdtempSync("/tmp/solver_program_test_");
    try {
        const inputPath = writeLongLineFile(directory, 300);
        const actual = spawnSync(process.execPath, [runner, path.join(browserPrograms, "planar_solver.wasm")], {
            stdio: [fs.openSync(inputPath, "r"), "pipe", "pipe"],
        });
        const greeting = nativeRun("planar_solver", "").output;
        assert.deepEqual(actual.stdout, greeting);
        assert.equal(
            actual.stderr.toString(),
            "? FORTRAN Runtime Error:\n? Buffer allocation failed\n? READ(UNIT=*,...\n",
        );
        assert.equal(actual.status, 255);
    } finally {
        fs.rmSync(directory, { recursive: true });
    }
});
