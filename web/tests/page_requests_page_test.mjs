// The pages load nothing but themselves, in headless Chromium and Firefox.
// Each browser shows a page's loads another way: Chromium reports its
// requests, and refusals by the page's Content-Security-Policy as events;
// Firefox reports neither for a page from the file system, and while its
// requests are intercepted it loads a neighbouring file in spite of the
// policy. So a page is opened from a directory of its own, beside the files a
// page could want (the programs' .wasm, the other page, a style sheet), and
// the check takes every sign together: the requests, the policy's refusals,
// the load errors of elements, the resource timings, and every file the
// kernel saw opened in that directory. A page made to load a neighbouring
// file shows that the check fails then, in each browser.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/page_requests_page_test.mjs
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import {
    browserForTests,
    browserNames,
    ended,
    openPage,
    pageDirectory,
    pageUrl,
    pressKeys,
} from "./solver_page_driver.mjs";
import { programNames } from "../page/solver_programs.mjs";

const fileOpens = path.join(path.dirname(fileURLToPath(import.meta.url)), "file_opens.py");

// A neighbour that a broken page loads.
const neighbour = "neighbour.css";

// The kernel's report of the files opened in `directory`.
async function watchOpens(directory) {
    const watcher = spawn("python3", [fileOpens, directory], { stdio: ["pipe", "pipe", "inherit"] });
    const opened = [];
    let ready;
    const isReady = new Promise((resolve) => (ready = resolve));
    let pending = "";
    watcher.stdout.on("data", (data) => {
        pending += data;
        const lines = pending.split("\n");
        pending = lines.pop();
        for (const line of lines) {
            if (line === "ready") {
                ready();
            } else {
                opened.push(line);
            }
        }
    });
    await isReady;
    return {
        opened,
        // Every open so far is reported once the open of a last file of its
        // own is.
        async settled() {
            const last = path.join(directory, "last-file");
            fs.writeFileSync(last, "");
            fs.readFileSync(last);
            while (!opened.includes("last-file")) {
                await new Promise((resolve) => watcher.stdout.once("data", resolve));
            }
            return opened.filter((name) => name !== "last-file");
        },
        stop: () => watcher.stdin.end(),
    };
}

// Records, in the page, the refusals of its policy, the load errors of its
// elements and its resource timings, from before its first script runs.
function recordLoads() {
    window.loadsSeen = [];
    document.addEventListener("securitypolicyviolation", (event) =>
        window.loadsSeen.push(`refused ${event.blockedURI} (${event.violatedDirective})`),
    );
    window.addEventListener(
        "error",
        (event) => {
            if (event.target !== window) {
                window.loadsSeen.push(`failed ${event.target.src ?? event.target.href}`);
            }
        },
        { capture: true },
    );
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
            window.loadsSeen.push(`loaded ${entry.name}`);
        }
    }).observe({ type: "resource", buffered: true });
}

// A directory with a copy of the page, changed by `alter`, beside the files
// a page could want.
function pageBeside(program, alter = (html) => html) {
    const directory = fs.mkdtempSync(path.join(os.tmpdir(), "solver-page-alone-"));
    const html = fs.readFileSync(path.join(pageDirectory, `${program}.html`), "utf8");
    fs.writeFileSync(path.join(directory, `${program}.html`), alter(html));
    for (const file of programNames.flatMap((name) => [`${name}.wasm`, `${name}.html`])) {
        if (!fs.existsSync(path.join(directory, file))) {
            fs.copyFileSync(path.join(pageDirectory, file), path.join(directory, file));
        }
    }
    fs.writeFileSync(path.join(directory, neighbour), "body { color: red; }\n");
    return directory;
}

// Every sign of a load but the page's own while the page runs `session`;
// a data: URL loads nothing.
async function loadsBeyondThePage(browser, program, directory, session) {
    const opens = await watchOpens(directory);
    const url = pageUrl(program, directory);
    const { page, requests } = await openPage(browser, program, {
        url,
        beforeLoad: (page) => page.evaluateOnNewDocument(recordLoads),
    });
    await session(page);
    const seen = await page.evaluate(() => window.loadsSeen);
    const opened = await opens.settled();
    opens.stop();
    await page.close();
    fs.rmSync(directory, { recursive: true, force: true });
    return [
        ...requests
            .filter((request) => request !== url && !request.startsWith("data:"))
            .map((request) => `requested ${request}`),
        ...seen,
        ...opened.filter((name) => name !== `${program}.html`).map((name) => `opened ${name}`),
    ];
}

const endedByControlD = async (page) => {
    await pressKeys(page, "Control+KeyD");
    await ended(page);
};

// Pages made to load a neighbouring file: a style sheet, and a fetch by
// their script.
const brokenPages = [
    {
        name: "a link to a style sheet beside it",
        alter: (html) => html.replace("</head>", `<link rel="stylesheet" href="${neighbour}">\n</head>`),
    },
    {
        name: "a fetch of a file beside it",
        alter: (html) =>
            html.replace("<script>\n", `<script>\nfetch(new URL("${neighbour}", location.href)).catch(() => {});\n`),
    },
];

for (const browserName of browserNames) {
    describe(`the pages' loads in ${browserName}`, () => {
        const launched = browserForTests(browserName);

        for (const program of programNames) {
            test(`${program}: the page from the file system loads nothing but itself`, async () => {
                const seen = await loadsBeyondThePage(launched.browser, program, pageBeside(program), endedByControlD);
                assert.deepEqual(seen, []);
            });
        }

        for (const { name, alter } of brokenPages) {
            test(`a page with ${name} fails the check`, async (t) => {
                const seen = await loadsBeyondThePage(
                    launched.browser,
                    "planar_solver",
                    pageBeside("planar_solver", alter),
                    endedByControlD,
                );
                t.diagnostic(`seen: ${JSON.stringify(seen)}`);
                assert.notDeepEqual(seen, []);
            });
        }

        test("planar_solver: the page's terminal keeps its text for a screen reader", async () => {
            const { page, pageErrors } = await openPage(launched.browser, "planar_solver");
            await endedByControlD(page);
            assert.ok(
                await page.evaluate(() => document.querySelector("#terminal .xterm-accessibility-tree") !== null),
            );
            assert.deepEqual(pageErrors, []);
            await page.close();
        });
    });
}

test("the pages name no source map, which would be a file beside them", () => {
    for (const program of programNames) {
        assert.ok(!fs.readFileSync(path.join(pageDirectory, `${program}.html`), "utf8").includes("sourceMappingURL"));
    }
});
