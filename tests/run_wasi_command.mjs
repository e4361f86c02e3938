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
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
