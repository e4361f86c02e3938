// Writes the C++ side of the host interface (host_interface.mjs) for the
// browser build, when it is configured (cmake/browser_programs.cmake):
//
//   node web/program/host_interface_headers.mjs DIRECTORY
//
// writes into DIRECTORY, for each import module, MODULE_imports.hpp with the
// declarations of its functions, and solve_ending_codes.hpp, which asserts
// that solver::SolveEnding gives every ending its code; a header whose text
// is already there is left alone, so that nothing is compiled again for it.
// Prints the imports that may suspend the program, as binaryen's asyncify pass
// takes their list: "module.name", separated by commas.
import fs from "node:fs";
import path from "node:path";
import { hostModules, solveEndings } from "./host_interface.mjs";

const origin =
    "// Written by web/program/host_interface_headers.mjs from the host interface,\n" +
    "// web/program/host_interface.mjs, which describes it.\n";

// The declaration of one imported function, as C++ calls it: host_NAME.
function declaration(module, name, { parameters, result, returns = true }) {
    const attributes = `__attribute__((import_module("${module}"), import_name("${name}")))`;
    const noReturn = returns ? "" : "[[noreturn]] ";
    return `${noReturn}${attributes} ${result}\nhost_${name}(${parameters.join(", ")});\n`;
}

function importsHeader(module, functions) {
    const declarations = Object.entries(functions).map(([name, description]) => declaration(module, name, description));
    return (
        `// The functions the program imports from the host's module "${module}".\n` +
        origin +
        "#pragma once\n\n#include <cstdint>\n\n" +
        `extern "C" {\n${declarations.join("")}}\n`
    );
}

function endingCodesHeader() {
    const assertions = solveEndings.map(
        (name, code) => `static_assert(static_cast<std::int32_t>(solver::SolveEnding::${name}) == ${code});\n`,
    );
    return (
        "// The codes by which solve_ended tells the host how a solve ended: each\n" +
        "// enumerator's value.\n" +
        origin +
        '#pragma once\n\n#include <cstdint>\n\n#include "solver/solve_result.hpp"\n\n' +
        assertions.join("")
    );
}

function writeIfChanged(file, text) {
    if (!fs.existsSync(file) || fs.readFileSync(file, "utf8") !== text) {
        fs.writeFileSync(file, text);
    }
}

const [directory] = process.argv.slice(2);
if (directory === undefined) {
    console.error("usage: node host_interface_headers.mjs DIRECTORY");
    process.exit(2);
}
fs.mkdirSync(directory, { recursive: true });
for (const [module, functions] of Object.entries(hostModules)) {
    writeIfChanged(path.join(directory, `${module}_imports.hpp`), importsHeader(module, functions));
}
writeIfChanged(path.join(directory, "solve_ending_codes.hpp"), endingCodesHeader());
const suspending = Object.entries(hostModules).flatMap(([module, functions]) =>
    Object.entries(functions)
        .filter(([, description]) => description.suspends)
        .map(([name]) => `${module}.${name}`),
);
console.log(suspending.join(","));
