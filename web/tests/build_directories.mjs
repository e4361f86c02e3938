// What the tests of the browser build under Node.js compare: the programs of
// the browser build and the Linux programs of a native build, each in the
// directory that its variable names, and the runner that runs a program of
// the browser build as a command.
import assert from "node:assert/strict";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const browserPrograms = process.env.SOLVER_BROWSER_PROGRAMS;
export const nativePrograms = process.env.SOLVER_NATIVE_PROGRAMS;
assert.ok(
    browserPrograms && nativePrograms,
    "SOLVER_BROWSER_PROGRAMS and SOLVER_NATIVE_PROGRAMS name the two builds' directories",
);
export const runner = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "program", "run_in_node.mjs");
