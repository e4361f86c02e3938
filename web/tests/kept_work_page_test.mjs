// What the page keeps of a person's work, in headless Chromium and Firefox:
// the terminal keeps every run's rows, each run below the last with the row
// that names it, thousands of rows back; each finished run keeps its own
// bytes to be saved, listed newest first by its number, each save button
// named by its run; the page would ask before it is left while a program
// runs or a finished run is saved neither way (the browser's own question,
// on a real Ctrl+W, is real_keys_page_test.mjs's); and after each control of
// the page, the next key typed reaches the terminal.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/kept_work_page_test.mjs
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import {
    asInput,
    assertLinuxBytes,
    browserForTests,
    browserNames,
    captureSaves,
    ended,
    keptBytes,
    linuxRun,
    openPage,
    pasteIntoTerminal,
    pressKeys,
    recordTerminalKeys,
    savedFiles,
    screenRows,
    tenths,
    triangle,
    typeLines,
    waitForRun,
    waitForTerminalKey,
    withoutTrailingEmptyRows,
} from "./solver_page_driver.mjs";

// Counts above the 100 points the program takes, each refused with a line
// and asked again: three rows a count.
const refusedCounts = Array(700).fill("101");

// A data file of `lines`, in a directory of its own.
function dataFile(lines) {
    const directory = fs.mkdtempSync(path.join(os.tmpdir(), "solver-pages-kept-"));
    const file = path.join(directory, "shops.txt");
    fs.writeFileSync(file, asInput(lines));
    return file;
}

// Whether the page would have the browser ask before it is left: the
// answer of its handler of the event that the browser sends then.
const wouldAsk = (page) =>
    page.evaluate(() => {
        const leaving = new Event("beforeunload", { cancelable: true });
        window.dispatchEvent(leaving);
        return leaving.defaultPrevented;
    });

// Ends the run in progress, if any, by the end of its input after the line
// typed is erased (a run on a file ends by itself), and waits for the end.
async function runToItsEnd(page) {
    const { run, state } = await page.$eval("#status", (status) => ({
        run: Number(status.dataset.run),
        state: status.dataset.state,
    }));
    if (state === "running") {
        await pressKeys(page, "Control+KeyU");
        await pressKeys(page, "Control+KeyD");
    }
    await waitForRun(page, run, "ended");
}

const finishedRuns = (page) =>
    page.$$eval("#finished-runs > li", (items) => items.map((item) => item.firstChild.textContent));

for (const browserName of browserNames) {
    describe(`the work kept in ${browserName}`, () => {
        const launched = browserForTests(browserName);

        test("planar_solver: each run begins below the last one's rows, which stay, and keeps its own bytes", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            const file = dataFile(triangle);
            // Each run, how it is started, and its input.
            const runs = [
                { start: async () => {}, lines: tenths, heading: "[run 1] $ planar_solver" },
                {
                    start: () => page.keyboard.press("Enter"),
                    lines: refusedCounts,
                    heading: "[run 2] $ planar_solver",
                },
                { start: () => page.click("#run-again"), lines: ["1", "5", "5"], heading: "[run 3] $ planar_solver" },
                {
                    start: () => page.$("#data-file").then((input) => input.uploadFile(file)),
                    lines: triangle,
                    file: true,
                    heading: "[run 4] $ planar_solver < shops.txt",
                },
            ];
            let shownBefore = [];
            for (const [index, run] of runs.entries()) {
                const number = index + 1;
                await run.start();
                if (!run.file) {
                    await waitForRun(page, number, "running");
                    await pasteIntoTerminal(page, asInput(run.lines));
                    await pressKeys(page, "Control+KeyD");
                }
                const shown = await ended(page, number);
                assertLinuxBytes(shown, "planar_solver", asInput(run.lines));
                assert.equal(shown.screen[0], run.heading);
                // The rows shown before are still there, above the run.
                const rows = await screenRows(page);
                assert.deepEqual(rows.slice(0, shownBefore.length), shownBefore);
                assert.equal(rows[shownBefore.length], run.heading);
                shownBefore = withoutTrailingEmptyRows(rows);
            }
            assert.ok(shownBefore.length > 3 * refusedCounts.length, String(shownBefore.length));
            assert.equal(shownBefore[0], runs[0].heading);
            for (const [index, run] of runs.entries()) {
                const expected = linuxRun("planar_solver", asInput(run.lines)).transcript;
                assert.equal(await keptBytes(page, index + 1, "transcript"), expected, `run ${index + 1}`);
            }
            assert.deepEqual(await finishedRuns(page), [
                "Run 4: [exit status 0] ",
                "Run 3: [exit status 255] ",
                "Run 2: [exit status 255] ",
                "Run 1: [exit status 0] ",
            ]);
            for (const number of [1, 4]) {
                for (const [kept, name] of [
                    ["transcript", "Save the program's bytes"],
                    ["session", "Save the session as shown"],
                ]) {
                    const button = await page.$(`::-p-aria([name="${name}, run ${number}"][role="button"])`);
                    assert.notEqual(button, null, `${name}, run ${number}`);
                    assert.deepEqual(await button.evaluate((element) => ({ ...element.dataset })), {
                        run: String(number),
                        kept,
                    });
                }
            }
            fs.rmSync(path.dirname(file), { recursive: true });
            await page.close();
        });

        test("planar_solver: a finished run's bytes are saved after a stray Enter has started another", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await captureSaves(page);
            await typeLines(page, tenths, { waiting: true });
            await ended(page);
            await page.keyboard.press("Enter"); // a stray one: a new run begins
            await waitForRun(page, 2, "running");
            await page.click("::-p-aria(Save the program's bytes, run 1)");
            await page.click("::-p-aria(Save the session as shown, run 1)");
            const saved = await savedFiles(page);
            const expected = linuxRun("planar_solver", asInput(tenths));
            assert.deepEqual(saved[0], { name: "planar_solver-run1-transcript.txt", bytes: expected.transcript });
            assert.deepEqual(saved[1], {
                name: "planar_solver-run1-session.txt",
                bytes: await keptBytes(page, 1, "session"),
            });
            // The session as shown: the answers echoed among the prompts.
            let position = 0;
            for (const line of tenths.slice(0, -1)) {
                position = saved[1].bytes.indexOf(`${line}\r\n`, position);
                assert.ok(position >= 0, `${line} is not echoed in order`);
            }
            assert.equal(await page.$eval("#status", (status) => status.dataset.state), "running");
            await page.close();
        });

        test("planar_solver: the page would ask before it is left while a program runs or a run is not saved", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await captureSaves(page);
            assert.equal(await wouldAsk(page), true, "a program runs");
            await pressKeys(page, "Control+KeyD");
            await ended(page);
            assert.equal(await wouldAsk(page), true, "run 1 is not saved");
            await page.click("::-p-aria(Save the session as shown, run 1)");
            assert.equal(await wouldAsk(page), false, "run 1 is saved");
            await page.keyboard.press("Enter");
            await waitForRun(page, 2, "running");
            assert.equal(await wouldAsk(page), true, "run 2 runs");
            await pressKeys(page, "Control+KeyD");
            await ended(page, 2);
            assert.equal(await wouldAsk(page), true, "run 2 is not saved");
            await page.click("::-p-aria(Save the program's bytes, run 2)");
            assert.equal(await wouldAsk(page), false, "every run is saved");
            await page.close();
        });

        test("planar_solver: after each control, by the mouse or the keyboard, the next key reaches the terminal", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await captureSaves(page);
            await recordTerminalKeys(page);
            const file = dataFile(["0"]);
            const byKeyboard = (selector) => async () => {
                await page.focus(selector);
                await page.keyboard.press("Enter");
            };
            const controls = [
                { name: "Run again, clicked", use: () => page.click("#run-again") },
                { name: "Run again, by the keyboard", use: byKeyboard("#run-again") },
                { name: "a data file chosen", use: () => page.$("#data-file").then((input) => input.uploadFile(file)) },
                { name: "a save, clicked", use: () => page.click('#finished-runs button[data-kept="transcript"]') },
                { name: "a save, by the keyboard", use: byKeyboard('#finished-runs button[data-kept="session"]') },
                { name: "the key help, clicked", use: () => page.click("#key-help summary") },
                { name: "the key help, by the keyboard", use: byKeyboard("#key-help summary") },
            ];
            for (const [index, { name, use }] of controls.entries()) {
                await runToItsEnd(page);
                await use();
                const key = String.fromCharCode("a".charCodeAt(0) + index);
                await page.keyboard.press(key);
                await waitForTerminalKey(page, key);
                assert.ok(
                    await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")),
                    name,
                );
            }
            fs.rmSync(path.dirname(file), { recursive: true });
            await page.close();
        });
    });
}
