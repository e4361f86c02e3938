// Long computations and very long lines on the pages, in headless Chromium
// and Firefox: the program runs off the page's thread, so that Ctrl+C stops
// a solve of 100 points at the iteration cap, as it stops the Linux program;
// a line of 300 MB pasted with Ctrl+V, or read from a file, gives the
// program's report, and the page goes on. The time each took, the longest
// the page's thread was held during a solve and after it, and the browser's
// memory are printed; no time is checked.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/long_run_page_test.mjs
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { iterationCapSession } from "./iteration_cap_sessions.mjs";
import { writeLongLineFile } from "./long_line_file.mjs";
import {
    browserForTests,
    browserNames,
    ended,
    errorReport,
    linuxRun,
    openPage,
    pasteIntoTerminal,
    pressKeys,
    putOnClipboard,
    waitForRead,
    waitForRun,
} from "./solver_page_driver.mjs";

const pointsAtTheCap = iterationCapSession("planar_solver");

const longLineMegabytes = 300;

// The resident memory of the browser's processes, in MiB.
function browserMemory(browser) {
    const children = new Map();
    for (const entry of fs.readdirSync("/proc")) {
        if (/^\d+$/.test(entry)) {
            try {
                const parent = fs
                    .readFileSync(`/proc/${entry}/stat`, "latin1")
                    .replace(/^.*\) /, "")
                    .split(" ")[1];
                children.set(parent, [...(children.get(parent) ?? []), entry]);
            } catch {
                // a process that ended meanwhile
            }
        }
    }
    let pages = 0;
    const pending = [String(browser.process().pid)];
    while (pending.length > 0) {
        const pid = pending.pop();
        try {
            pages += Number(fs.readFileSync(`/proc/${pid}/statm`, "latin1").split(" ")[1]);
        } catch {
            // a process that ended meanwhile
        }
        pending.push(...(children.get(pid) ?? []));
    }
    return Math.round((pages * 4096) / (1 << 20));
}

// Chromium's JavaScript heap of the page after a full collection, in MiB;
// null in Firefox, which offers no such call.
async function collectedHeap(page, browserName) {
    if (browserName !== "chromium") {
        return null;
    }
    const session = await page.createCDPSession();
    await session.send("HeapProfiler.collectGarbage");
    const { usedSize } = await session.send("Runtime.getHeapUsage");
    await session.detach();
    return Math.round(usedSize / (1 << 20));
}

// What the page held of a pasted text after a full collection, at most (MiB):
// the page's own modules and widget take a few.
const heapLeftAfterPaste = 50;

// Run in the page before it loads: once window.ctrlCArmed is set, the first
// message of a program's worker with iterations in it is handed to the page's
// handler and then followed by Ctrl+C on the terminal, in the same task, so
// that the key comes while the program still solves however slow the machine.
function pressCtrlCOnceTheSolveIsUnderWay() {
    const solveUnderWay = (observation) => observation.kind === "iterations";
    const PageWorker = window.Worker;
    window.Worker = class extends PageWorker {
        set onmessage(handler) {
            super.onmessage =
                handler &&
                ((event) => {
                    handler(event);
                    const { kind, observations } = event.data;
                    if (window.ctrlCArmed && kind === "written" && observations.some(solveUnderWay)) {
                        window.ctrlCArmed = false;
                        const keys = { key: "c", code: "KeyC", keyCode: 67, ctrlKey: true, bubbles: true };
                        document.activeElement.dispatchEvent(new KeyboardEvent("keydown", keys));
                    }
                });
        }
        get onmessage() {
            return super.onmessage;
        }
    };
}

const greeting = () => linuxRun("planar_solver", "").transcript.replace(/\?[^]*$/, "");

for (const browserName of browserNames) {
    describe(`long runs in ${browserName}`, () => {
        const launched = browserForTests(browserName);

        test("planar_solver: Ctrl+C stops a solve at the iteration cap, as on Linux", async (t) => {
            // The solve takes about as long as two key presses take to reach
            // the page, so Ctrl+C is pressed from inside the page once the
            // page has shown the solve's first output: its workers' messages
            // are watched, and the key is sent after the page's own handler.
            const { page } = await openPage(launched.browser, "planar_solver", {
                beforeLoad: (page) => page.evaluateOnNewDocument(pressCtrlCOnceTheSolveIsUnderWay),
            });
            const linuxTranscript = linuxRun("planar_solver", pointsAtTheCap).transcript;
            const lastPrompt = "starting point x,y\r\n";
            const solveBegins = linuxTranscript.indexOf(lastPrompt) + lastPrompt.length;
            // All but the start point's y, whose line begins the solve; Ctrl+C
            // follows the solve's first output.
            await pasteIntoTerminal(page, pointsAtTheCap.replace(/0\n\n$/, ""));
            await waitForRead(page, 302);
            // The page's own times of the key and of the status that shows the end.
            await page.evaluate(() => {
                window.stopTimes = {};
                document.addEventListener(
                    "keydown",
                    (event) => {
                        if (event.ctrlKey && event.code === "KeyC") {
                            window.stopTimes.key = performance.now();
                        }
                    },
                    { capture: true },
                );
                const status = document.getElementById("status");
                new MutationObserver(() => {
                    if (status.dataset.state === "ended") {
                        window.stopTimes.ended ??= performance.now();
                    }
                }).observe(status, { attributes: true });
            });
            // The last line is pasted too: a key's later events (keypress,
            // keyup) could come after the Ctrl+C and be taken for a new key.
            await page.evaluate(() => (window.ctrlCArmed = true));
            await pasteIntoTerminal(page, "0\n");
            const shown = await ended(page);
            const { key, ended: endShown } = await page.evaluate(() => window.stopTimes);
            const iterationsShown = Math.max(0, (shown.transcript.length - solveBegins) / " \r\n".length);
            t.diagnostic(
                `from the Ctrl+C key to the exit status shown: ${Math.round(endShown - key)} ms, ` +
                    `after ${iterationsShown} iterations shown`,
            );
            assert.equal(shown.status, 130);
            assert.ok(iterationsShown > 0 && !shown.transcript.includes("converge"), "Ctrl+C came during the solve");
            assert.ok(shown.screen.includes("[exit status 130]"));
            await page.close();
        });

        test("planar_solver: the page's thread is free while the program solves and after", async (t) => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await page.evaluate(() => {
                window.longestPause = 0;
                let last = performance.now();
                window.pauseTimer = setInterval(() => {
                    const now = performance.now();
                    window.longestPause = Math.max(window.longestPause, now - last);
                    last = now;
                }, 5);
            });
            const started = performance.now();
            await pasteIntoTerminal(page, pointsAtTheCap);
            const shown = await ended(page);
            const duringTheRun = await page.evaluate(() => {
                const longest = window.longestPause;
                window.longestPause = 0;
                return longest;
            });
            // After the run: until the picture shows its ending and the two
            // frames that follow are drawn.
            await page.waitForSelector("#picture[data-state=ended]");
            const afterTheRun = await page.evaluate(
                () =>
                    new Promise((resolve) =>
                        requestAnimationFrame(() => requestAnimationFrame(() => resolve(window.longestPause))),
                    ),
            );
            t.diagnostic(
                `the run of 100000 iterations: ${Math.round(performance.now() - started)} ms, ` +
                    `the page's thread held at most ${Math.round(duringTheRun)} ms at a time during the run, ` +
                    `${Math.round(afterTheRun)} ms after it`,
            );
            assert.equal(shown.transcript, linuxRun("planar_solver", pointsAtTheCap).transcript);
            await page.close();
        });

        test(`planar_solver: a line of ${longLineMegabytes} MB pasted with Ctrl+V gives the allocation report`, async (t) => {
            const { page } = await openPage(launched.browser, "planar_solver");
            const memoryBefore = browserMemory(launched.browser);
            await putOnClipboard(page, { repeated: "7", times: longLineMegabytes << 20, ending: "\n" });
            const pressed = performance.now();
            await pressKeys(page, "Control+KeyV");
            const shown = await ended(page);
            const elapsed = Math.round(performance.now() - pressed);
            assert.equal(shown.transcript, greeting() + errorReport("Buffer allocation failed"));
            assert.equal(shown.status, 255);
            // The browser's own insertion of the paste was cancelled.
            assert.equal(await page.$eval(".xterm-helper-textarea", (textarea) => textarea.value.length), 0);
            const memoryAtTheEnd = browserMemory(launched.browser);
            const heapAtTheEnd = await collectedHeap(page, browserName);
            if (heapAtTheEnd !== null) {
                assert.ok(heapAtTheEnd <= heapLeftAfterPaste, `the page holds ${heapAtTheEnd} MiB after the paste`);
            }
            // The page goes on: the next run is a run like the first.
            await page.keyboard.press("Enter");
            await waitForRun(page, 2, "running");
            await pressKeys(page, "Control+KeyD");
            const next = await ended(page, 2);
            assert.equal(next.transcript, linuxRun("planar_solver", "").transcript);
            t.diagnostic(
                `from Ctrl+V to the report: ${elapsed} ms; the browser's processes: ${memoryBefore} MiB before, ` +
                    `${memoryAtTheEnd} MiB at the report, ${browserMemory(launched.browser)} MiB after the next run` +
                    (heapAtTheEnd === null ? "" : `; the page's collected heap at the report: ${heapAtTheEnd} MiB`),
            );
            await page.close();
        });

        test(`planar_solver: a line of ${longLineMegabytes} MB from a file gives the allocation report`, async (t) => {
            const directory = fs.mkdtempSync(path.join(os.tmpdir(), "solver-pages-long-"));
            const dataFile = writeLongLineFile(directory, longLineMegabytes);
            const { page } = await openPage(launched.browser, "planar_solver");
            page.on("dialog", (dialog) => dialog.accept());
            const chosen = performance.now();
            await (await page.$("#data-file")).uploadFile(dataFile);
            const shown = await ended(page, 2);
            t.diagnostic(`from the file's choice to the report: ${Math.round(performance.now() - chosen)} ms`);
            assert.equal(shown.transcript, greeting() + errorReport("Buffer allocation failed"));
            assert.equal(shown.status, 255);
            fs.rmSync(directory, { recursive: true });
            await page.close();
        });
    });
}
