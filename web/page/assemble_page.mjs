// Assembles the page of one program into one self-contained HTML file: the
// page template with its texts, the program's .wasm as base64, the terminal
// widget's scripts and style sheet, and the page's own modules, so that the
// page works from the file system with no server and no network.
//
//   node web/page/assemble_page.mjs PROGRAM WASM NODE_MODULES OUTPUT DEPFILE
//
// PROGRAM is a program of solver/programs.txt, whose texts are in
// program_texts.json, WASM its .wasm file, NODE_MODULES the directory of the
// installed npm packages, OUTPUT the page, DEPFILE the make rule that names
// every file the page was made from.
//
// A page may not load a second file, so each script is one bundle: its entry
// module and every module it imports, each after those it imports. A module
// becomes a function whose result is the module's exports, kept in
// bundledModules by its path below web/ ("terminal/screen_output.mjs"), and
// each import of a module takes the names from there. This works for the
// forms these modules use, and the assembly fails on any other: an import is
// `import { a, b } from "./file.mjs";` or from "../folder/file.mjs" (on one
// line or several), and an export is `export` before a declaration.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { programCoordinates, programsFile } from "./solver_programs.mjs";

const pageDirectory = path.dirname(fileURLToPath(import.meta.url));
const webDirectory = path.dirname(pageDirectory);

const importStatement = /^import \{([^}]*)\} from "(\.\.?\/[\w./]+)";$/gm;
const exportedDeclaration = /^export (?:async )?(?:function|class|const|let) ([A-Za-z_$][\w$]*)/gm;
const otherImportOrExport = /^\s*(?:import|export)\b/m;
// A widget's pointer to its source map, which names a file beside it.
const sourceMapComment = /^(?:\/\/# sourceMappingURL=.*|\/\*# sourceMappingURL=.*\*\/)$/gm;

const filesRead = [];

function fail(message) {
    console.error(`assemble_page: ${message}`);
    process.exit(1);
}

function readText(file) {
    filesRead.push(file);
    return fs.readFileSync(file, "utf8");
}

// The path below web/ of the module that a module imports.
function importedModule(importer, specifier) {
    return path.posix.join(path.posix.dirname(importer), specifier);
}

// One module as a function of the modules it imports.
function moduleFunction(fileName, text) {
    const exported = [];
    const body = text
        .replace(importStatement, (statement, names, specifier) => {
            const imported = importedModule(fileName, specifier);
            return `const {${names}} = bundledModules[${JSON.stringify(imported)}];`;
        })
        .replace(exportedDeclaration, (declaration, name) => {
            exported.push(name);
            return declaration.slice("export ".length);
        });
    if (otherImportOrExport.test(body)) {
        fail(`${fileName}: an import or export of a form the assembly does not take`);
    }
    return `bundledModules[${JSON.stringify(fileName)}] = (() => {\n${body}\nreturn { ${exported.join(", ")} };\n})();\n`;
}

// The script of an entry module and of every module it imports, each module
// after those it imports.
function bundle(entry) {
    const functions = [];
    const state = new Map(); // file name -> "visiting" or "done"
    const visit = (fileName, importer) => {
        if (state.get(fileName) === "done") {
            return;
        }
        if (state.get(fileName) === "visiting") {
            fail(`${importer} imports ${fileName}, which imports it in turn`);
        }
        const file = path.join(webDirectory, fileName);
        if (!fs.existsSync(file)) {
            fail(`${importer} imports ${fileName}, which is not a module of web/`);
        }
        state.set(fileName, "visiting");
        const text = readText(file);
        for (const [, , specifier] of text.matchAll(importStatement)) {
            visit(importedModule(fileName, specifier), fileName);
        }
        functions.push(moduleFunction(fileName, text));
        state.set(fileName, "done");
    };
    visit(entry, "the page");
    return "const bundledModules = {};\n" + functions.join("\n");
}

// Text inside a <script> or <style> element ends at the first "</script" or
// "</style"; "<\/" means the same in a script and never occurs in a style.
function inlined(text, element) {
    const content = text.replace(sourceMapComment, "");
    if (content.toLowerCase().includes(`</${element}`)) {
        if (element !== "script") {
            fail(`a style sheet holds </${element}`);
        }
        return content.replace(/<\/(script)/gi, "<\\/$1");
    }
    return content;
}

function main([program, wasmFile, nodeModules, outputFile, depfile]) {
    const texts = JSON.parse(readText(path.join(pageDirectory, "program_texts.json")));
    if (!(program in texts) || depfile === undefined) {
        fail(`usage: node web/page/assemble_page.mjs ${Object.keys(texts).join("|")} WASM NODE_MODULES OUTPUT DEPFILE`);
    }
    filesRead.push(fileURLToPath(programsFile));
    const widgetFile = (...parts) => path.join(nodeModules, "@xterm", ...parts);
    const replacements = {
        PROGRAM: program,
        COORDINATES: String(programCoordinates[program]),
        DESCRIPTION: texts[program].description,
        PICTURE_CAPTION: texts[program].pictureCaption,
        // The line the program prints before its solution line
        // (solver/solver_dialogue.cpp), by which the page finds that line.
        SOLUTION_HEADING: JSON.stringify(texts[program].solutionHeading),
        XTERM_CSS: inlined(readText(widgetFile("xterm", "css", "xterm.css")), "style"),
        PAGE_CSS: inlined(
            ["page/solver_page.css", "picture/problem_picture.css"]
                .map((name) => readText(path.join(webDirectory, name)))
                .join(""),
            "style",
        ),
        XTERM_JS: inlined(readText(widgetFile("xterm", "lib", "xterm.js")), "script"),
        XTERM_FIT_JS: inlined(readText(widgetFile("addon-fit", "lib", "addon-fit.js")), "script"),
        PAGE_SCRIPT: inlined(bundle("page/solver_page.mjs"), "script"),
        WORKER_SCRIPT: inlined(bundle("program/program_worker.mjs"), "script"),
        PROGRAM_BASE64: fs.readFileSync(wasmFile).toString("base64"),
    };
    const template = readText(path.join(pageDirectory, "solver_page.html"));
    const page = template.replace(/@([A-Z0-9_]+)@/g, (placeholder, name) =>
        name in replacements ? replacements[name] : fail(`the page names an unknown ${placeholder}`),
    );
    fs.writeFileSync(outputFile, page);
    const escaped = (file) => path.resolve(file).replace(/([ #$\\])/g, "\\$1");
    fs.writeFileSync(depfile, `${escaped(outputFile)}: ${filesRead.map(escaped).join(" ")}\n`);
}

main(process.argv.slice(2));
