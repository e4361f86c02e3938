// The browser half of bench/report_page_figures: runs a program's page on a
// data file, as a person does, and times it. It launches the browsers, then
// answers one request a line on standard input with one line of JSON on
// standard output, so that its caller can time the Linux program between
// the pages' runs:
//
//   {"browser": "chromium", "program": "planar_solver", "file": PATH}
//   -> {"milliseconds": 98.2, "longestFrameGap": 18.1, "transcript": "..."}
//
// A request may name Firefox's preferences ("firefoxPreferences": {NAME:
// VALUE}); each browser and set of preferences is one browser launched.
//
// Each run opens the page afresh, ends the run the page starts with (Ctrl+D
// at its first prompt), chooses the file in the page's file control and
// waits until the page shows the run's exit status. The time is the page's
// own, from the file control's change event to the status that says the run
// ended, which the page sets once the terminal has taken every byte; the
// longest frame gap is the longest time between two animation frames from
// the choice to the first frame after the end. The transcript is the
// program's bytes as the page kept them, one character a byte, for the
// caller to check against the Linux program's.
//
//   node bench/page_run_times.mjs PAGES   (PAGES: the browser build's folder,
//   with the pages and their npm packages, build-wasm)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { pathToFileURL } from "node:url";

const pageDirectory = path.resolve(process.argv[2]);
// The page tests' driver launches the browsers as the tests do; it finds the
// pages' npm packages by this variable.
process.env.SOLVER_PAGE_DIRECTORY = pageDirectory;
const { launchBrowser } = await import("../web/tests/solver_page_driver.mjs");

const browsers = new Map(); // name and preferences -> {browser, profile}

async function browserNamed(name, firefoxPreferences = {}) {
    const key = JSON.stringify([name, firefoxPreferences]);
    if (!browsers.has(key)) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), `page-run-times-${name}-`));
        browsers.set(key, { browser: await launchBrowser(name, profile, { firefoxPreferences }), profile });
    }
    return browsers.get(key).browser;
}

const statusIs = (run, state) =>
    `document.getElementById("status").dataset.run === "${run}" && ` +
    `document.getElementById("status").dataset.state === "${state}"`;

async function timedRun({ browser: browserName, firefoxPreferences, program, file }) {
    const browser = await browserNamed(browserName, firefoxPreferences);
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(pageDirectory, `${program}.html`)).href);
    await page.waitForFunction(statusIs(1, "running"));
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyD");
    await page.keyboard.up("Control");
    await page.waitForFunction(statusIs(1, "ended"));
    await page.evaluate(() => {
        const times = (window.pageRunTimes = { chosen: null, ended: null, longestFrameGap: 0, framesDone: false });
        // The gap before each frame from the choice on, up to the first
        // frame after the end.
        let lastFrame = null;
        const frame = (now) => {
            if (times.chosen !== null && !times.framesDone) {
                times.longestFrameGap = Math.max(times.longestFrameGap, now - (lastFrame ?? times.chosen));
                times.framesDone = times.ended !== null;
            }
            lastFrame = now;
            requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
        document.getElementById("data-file").addEventListener(
            "change",
            () => {
                times.chosen = performance.now();
                lastFrame = null;
            },
            { capture: true },
        );
        const status = document.getElementById("status");
        new MutationObserver(() => {
            if (status.dataset.run === "2" && status.dataset.state === "ended") {
                times.ended ??= performance.now();
            }
        }).observe(status, { attributes: true });
    });
    await (await page.$("#data-file")).uploadFile(file);
    await page.waitForFunction("window.pageRunTimes.framesDone", { timeout: 120_000 });
    const times = await page.evaluate(() => window.pageRunTimes);
    const transcript = await page.evaluate(() =>
        Array.from(window.solverPage.transcriptBytes(), (byte) => String.fromCharCode(byte)).join(""),
    );
    await page.close();
    return { milliseconds: times.ended - times.chosen, longestFrameGap: times.longestFrameGap, transcript };
}

for await (const line of readline.createInterface({ input: process.stdin })) {
    console.log(JSON.stringify(await timedRun(JSON.parse(line))));
}
for (const { browser, profile } of browsers.values()) {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
}
