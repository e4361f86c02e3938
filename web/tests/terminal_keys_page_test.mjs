// The keys of the pages' terminal in headless Chromium and Firefox, as a
// terminal emulator gives them: Tab reaches the program and Escape, then
// Tab, leaves the terminal; the clipboard keys copy and paste; and no key
// restarts a running program without asking.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/terminal_keys_page_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
    asInput,
    assertLinuxBytes,
    browserForTests,
    browserNames,
    ended,
    openPage,
    pressKeys,
    runHeading,
    tenths,
    typeLines,
    waitForRead,
    waitForRun,
} from "./solver_page_driver.mjs";

const focusedElement = (page) =>
    page.evaluate(
        () => document.activeElement.id || document.activeElement.className || document.activeElement.tagName,
    );
const terminalFocus = "xterm-helper-textarea";

// Double-clicks the word `word` where it first shows in the program's
// output on the terminal's screen, once it shows there, which selects it.
async function doubleClickWord(page, word) {
    const found = await page.waitForFunction(
        (word, runHeading) => {
            const terminal = window.solverPage.terminal;
            const buffer = terminal.buffer.active;
            const screen = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
            for (let row = 0; row < terminal.rows; ++row) {
                const text = buffer.getLine(buffer.viewportY + row).translateToString();
                const column = new RegExp(runHeading).test(text)
                    ? undefined
                    : new RegExp(`\\b${word}\\b`).exec(text)?.index;
                if (column !== undefined) {
                    const cellWidth = screen.width / terminal.cols;
                    const cellHeight = screen.height / terminal.rows;
                    return {
                        x: screen.left + (column + word.length / 2) * cellWidth,
                        y: screen.top + (row + 0.5) * cellHeight,
                    };
                }
            }
            return null;
        },
        {},
        word,
        runHeading.source,
    );
    const point = await found.jsonValue();
    await page.mouse.click(point.x, point.y, { count: 2 });
    assert.equal(await page.evaluate(() => window.solverPage.terminal.getSelection()), word);
}

const runState = (page) =>
    page.evaluate(() => {
        const status = document.getElementById("status");
        return `${status.dataset.run} ${status.dataset.state}`;
    });

for (const browserName of browserNames) {
    describe(`the terminal's keys in ${browserName}`, () => {
        const launched = browserForTests(browserName);

        test("planar_solver: Tab reaches the program, and the Enter after it ends the line", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await page.keyboard.type("2");
            await page.keyboard.press("Tab");
            await page.keyboard.type("7");
            await page.keyboard.press("Enter");
            assert.equal(await focusedElement(page), terminalFocus);
            await typeLines(page, tenths.slice(1));
            assertLinuxBytes(await ended(page), "planar_solver", asInput(["2\t7", ...tenths.slice(1)]));
            await page.close();
        });

        test("planar_solver: Escape, then Tab, leaves the terminal; Escape and another key reach the program", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await page.keyboard.press("Escape");
            await page.keyboard.press("Tab");
            assert.equal(await focusedElement(page), "run-again");
            await page.focus(`.${terminalFocus}`);
            await page.keyboard.press("Escape");
            await pressKeys(page, "Shift+Tab");
            assert.notEqual(await focusedElement(page), terminalFocus);
            await page.focus(`.${terminalFocus}`);
            await page.keyboard.press("Escape");
            await page.keyboard.type("5");
            await page.keyboard.press("Enter");
            assertLinuxBytes(await ended(page), "planar_solver", "\x1b5\n");
            await page.close();
        });

        test("planar_solver: Run again while a program runs asks first", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            const answers = [false, true];
            const questions = [];
            page.on("dialog", (dialog) => {
                questions.push(dialog.message());
                return answers.shift() ? dialog.accept() : dialog.dismiss();
            });
            await page.keyboard.press("Escape");
            await page.keyboard.press("Tab");
            await page.keyboard.press("Enter"); // on Run again: declined
            assert.equal(await runState(page), "1 running");
            await page.focus("#run-again");
            await page.keyboard.press("Enter"); // accepted
            await waitForRun(page, 2, "running");
            assert.deepEqual(questions, [
                "Stop the running planar_solver and start a new run?",
                "Stop the running planar_solver and start a new run?",
            ]);
            assert.equal(await focusedElement(page), terminalFocus);
            await page.close();
        });

        test("planar_solver: the clipboard keys copy the selection and paste it", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await doubleClickWord(page, "100");
            await pressKeys(page, "Control+KeyC"); // copies; the program goes on
            assert.equal(await runState(page), "1 running");
            await pressKeys(page, "Control+KeyV");
            await page.keyboard.press("Enter");
            await waitForRead(page, 1);
            await doubleClickWord(page, "1");
            await pressKeys(page, "Control+Insert");
            await pressKeys(page, "Shift+Insert");
            await page.keyboard.press("Enter");
            await waitForRead(page, 2);
            await doubleClickWord(page, "demand");
            await pressKeys(page, "Control+Shift+KeyC");
            await pressKeys(page, "Control+Shift+KeyV");
            await page.keyboard.press("Enter");
            assertLinuxBytes(await ended(page), "planar_solver", "100\n1\ndemand\n");
            await page.close();
        });

        test("planar_solver: once the program has ended, Tab moves on to the page's controls", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await pressKeys(page, "Control+KeyD");
            await ended(page);
            await page.keyboard.press("Tab");
            assert.equal(await focusedElement(page), "run-again");
            await page.close();
        });
    });
}
