// Runs a WebAssembly command built against wasi-libc under Node.js's WASI,
// with the arguments after its file, and ends with its exit status: the
// browser build's unit tests (cmake/browser_unit_tests.cmake), which print
// and exit through the C library as a native test program does. The
// programs themselves use no WASI; web/program/run_in_node.mjs runs them.
//
//   node tests/run_wasi_command.mjs build-wasm/browser_unit_tests.wasm --gtest_brief=1
import fs from "node:fs";
import { WASI } from "node:wasi";

const [file, ...commandArguments] = process.argv.slice(2);
const wasi = new WASI({ version: "preview1", args: [file, ...commandArguments], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(fs.readFileSync(file));
// The imports under the module name of the version asked for: Debian 12's
// Node.js 18 has no getImportObject.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
