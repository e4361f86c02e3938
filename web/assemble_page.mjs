// Assembles the page of one program into one self-contained HTML file: the
// program's .wasm as base64, the terminal widget's script and style sheet, and
// the page's own modules, so that the page works from the file system with no
// server and no network.
//
//   node web/assemble_page.mjs PROGRAM WASM XTERM_DIRECTORY OUTPUT
//
// PROGRAM is planar_solver or spatial_solver, WASM its .wasm file,
// XTERM_DIRECTORY the installed @xterm/xterm package, OUTPUT the page.
//
// A page may not import a second file, so the page's modules are joined into
// one script: each becomes a function whose result is the module's exports,
// kept in pageModules by file name, and each import of a module takes the
// names from there. This works for the forms these modules use, and the
// assembly fails on any other: an import is one line, `import { a, b } from
// "./file.mjs";`, and an export is `export` before a declaration.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const webDirectory = path.dirname(fileURLToPath(import.meta.url));

// The page's modules, each after those it imports.
const pageModules = ["solver_program.mjs", "terminal_line_discipline.mjs", "picture_geometry.mjs", "fixed_field_text.mjs", "problem_picture.mjs", "solver_page.mjs"];

const descriptions = {
    planar_solver:
        "planar_solver finds the Weber point of up to 100 weighted demand points in the plane: " +
        "the point whose sum of weighted distances to them is least.",
    spatial_solver:
        "spatial_solver finds the Weber point of up to 100 weighted demand points in space: " +
        "the point whose sum of weighted distances to them is least.",
};
const pictureCaptions = {
    planar_solver:
        "The demand points read so far (a disc's area is proportional to its weight; a weight of zero or less is a " +
        "dashed ring), the start point (square), the iterates' path and the Weber point (cross).",
    spatial_solver:
        "Seen from above, z left out: the demand points read so far (a disc's area is proportional to its " +
        "weight; a weight of zero or less is a dashed ring), the start point (square), the iterates' path and the " +
        "Weber point (cross).",
};

const importLine = /^import \{([^}]*)\} from "\.\/([\w.]+)";$/;
const exportedDeclaration = /^export (?:async )?(?:function|class|const|let) ([A-Za-z_$][\w$]*)/;

function fail(message) {
    console.error(`assemble_page: ${message}`);
    process.exit(1);
}

// One module as a function of the modules before it.
function moduleScript(fileName) {
    const lines = fs.readFileSync(path.join(webDirectory, fileName), "utf8").split("\n");
    const exported = [];
    const body = lines.map((line, index) => {
        const imported = importLine.exec(line);
        if (imported !== null) {
            if (!(imported[2] in moduleIndex) || moduleIndex[imported[2]] >= moduleIndex[fileName]) {
                fail(`${fileName}:${index + 1}: ${imported[2]} is not a page module assembled before it`);
            }
            return `const {${imported[1]}} = pageModules[${JSON.stringify(imported[2])}];`;
        }
        const declaration = exportedDeclaration.exec(line);
        if (declaration !== null) {
            exported.push(declaration[1]);
            return line.slice("export ".length);
        }
        if (/^\s*(import|export)\b/.test(line)) {
            fail(`${fileName}:${index + 1}: an import or export of a form the assembly does not take`);
        }
        return line;
    });
    return `pageModules[${JSON.stringify(fileName)}] = (() => {\n${body.join("\n")}\n` +
        `return { ${exported.join(", ")} };\n})();\n`;
}

const moduleIndex = Object.fromEntries(pageModules.map((name, index) => [name, index]));

// Text inside a <script> or <style> element ends at the first "</script" or
// "</style"; "<\/" means the same in a script and never occurs in a style.
function inlined(text, element) {
    if (text.toLowerCase().includes(`</${element}`)) {
        if (element !== "script") {
            fail(`a style sheet holds </${element}`);
        }
        return text.replace(/<\/(script)/gi, "<\\/$1");
    }
    return text;
}

function main([program, wasmFile, xtermDirectory, outputFile]) {
    if (!(program in descriptions) || outputFile === undefined) {
        fail("usage: node assemble_page.mjs planar_solver|spatial_solver WASM XTERM_DIRECTORY OUTPUT");
    }
    const replacements = {
        PROGRAM: program,
        DESCRIPTION: descriptions[program],
        PICTURE_CAPTION: pictureCaptions[program],
        XTERM_CSS: inlined(fs.readFileSync(path.join(xtermDirectory, "css", "xterm.css"), "utf8"), "style"),
        PAGE_CSS: inlined(["solver_page.css", "problem_picture.css"].map((name) => fs.readFileSync(path.join(webDirectory, "page", name), "utf8")).join(""), "style"),
        XTERM_JS: inlined(fs.readFileSync(path.join(xtermDirectory, "lib", "xterm.js"), "utf8"), "script"),
        PAGE_SCRIPT: inlined("const pageModules = {};\n" + pageModules.map(moduleScript).join("\n"), "script"),
        PROGRAM_BASE64: fs.readFileSync(wasmFile).toString("base64"),
    };
    const template = fs.readFileSync(path.join(webDirectory, "page", "solver_page.html"), "utf8");
    const page = template.replace(/@([A-Z0-9_]+)@/g, (placeholder, name) =>
        name in replacements ? replacements[name] : fail(`the page names an unknown ${placeholder}`),
    );
    fs.writeFileSync(outputFile, page);
}

main(process.argv.slice(2));
