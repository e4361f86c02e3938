// The page in a Chromium and a Firefox window, typed into with real keys
// and clicked with a real mouse through the X server (x_input.mjs), as a
// person meets it: the browser acts on its own shortcuts then, which it does
// not on the keys that automation sends into a page. Ctrl+W, F5 (reload),
// and in Firefox Ctrl+Q, ask before the page goes while a program runs or a
// finished run is not saved, and Ctrl+W closes it without a question once
// every run is saved; F5 types nothing into the program's line;
// Ctrl+T opens a tab and types nothing; Ctrl+Backspace and Alt+Backspace
// erase a word; a save, by the keyboard and by the mouse, writes the run's
// bytes to the downloads, and the next key reaches the terminal (in Firefox
// once the downloads panel that a save opens, as it opens for any download,
// is closed: it takes the keys until then).
//
// The browser's question before a page goes is a dialog that puppeteer
// reports and answers: WebDriver BiDi (Firefox) leaves it open for the
// client because puppeteer asks to handle every prompt itself, and the
// Chrome DevTools Protocol reports it as it does any dialog.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" env SOLVER_PAGE_DIRECTORY=build-wasm \
//     SOLVER_LINUX_PROGRAM_DIRECTORY=build node --test web/tests/real_keys_page_test.mjs
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import * as driver from "./solver_page_driver.mjs";
import { assertDisplay, clickReally, pressRealKeys, typeRealText } from "./x_input.mjs";

// How often a test looks for a downloaded file (milliseconds).
const pollInterval = 10;

// What the browser does with the page on a key that would close it: "asked"
// when it asks first (the question is declined, and the page stays), or
// "closed" when the page, or the browser, goes without a question.
function leaving(browser, page) {
    let asked, closed;
    return new Promise((resolve) => {
        asked = async (dialog) => {
            if (dialog.type() === "beforeunload") {
                await dialog.dismiss();
                resolve("asked");
            }
        };
        closed = () => resolve("closed");
        page.on("dialog", asked);
        page.on("close", closed);
        browser.on("disconnected", closed);
    }).finally(() => {
        page.off("dialog", asked);
        page.off("close", closed);
        browser.off("disconnected", closed);
    });
}

async function pressLeavingKey(browser, page, key) {
    const outcome = leaving(browser, page);
    pressRealKeys(key);
    return outcome;
}

// The bytes of a file that the browser saves into `directory`, once it is
// complete: Chromium writes a download under another name and gives it its
// own at the end; Firefox writes into a file of its own named *.part, makes
// the file empty, and moves the other onto it at the end.
async function savedFile(directory, name) {
    const file = path.join(directory, name);
    const writing = () => fs.readdirSync(directory).some((entry) => entry.endsWith(".part"));
    while (!fs.existsSync(file) || writing()) {
        await sleep(pollInterval);
    }
    return fs.readFileSync(file, "latin1");
}

const terminalHasFocus = (page) =>
    page.waitForFunction(
        () => document.hasFocus() && document.activeElement.classList.contains("xterm-helper-textarea"),
    );

// Tab, as many times as it takes, until the element of `selector` has the
// focus; each press waits for the focus to move.
async function tabTo(page, selector) {
    for (let presses = 0; !(await page.$eval(selector, (element) => element === document.activeElement)); ++presses) {
        assert.ok(presses < 8, `Tab does not reach ${selector}`);
        await page.evaluate(() => (window.focusedBefore = document.activeElement));
        pressRealKeys("Tab");
        await page.waitForFunction(() => document.activeElement !== window.focusedBefore);
    }
}

// In Firefox a download opens the downloads panel, which takes the focus
// from the page; Chromium's download bubble leaves it.
async function afterDownload(page, browserName, closePanel) {
    if (browserName === "firefox") {
        await page.waitForFunction(() => !document.hasFocus());
        await closePanel();
    }
    await terminalHasFocus(page);
}

// The session typed: tenths, with a word typed and erased on the first two
// lines, Ctrl+Backspace on one and Alt+Backspace on the other.
const typedLines = ["2 ", "0.1 ", ...driver.tenths.slice(2)];

for (const browserName of driver.browserNames) {
    describe(`real keys in a ${browserName} window`, () => {
        const launched = driver.browserForTests(browserName, { headed: true });

        test("planar_solver: the page asks before it goes with work to lose, and a save gives the keys back", async () => {
            assertDisplay();
            const { browser, downloads } = launched;
            const { page } = await driver.openPage(browser, "planar_solver");
            await page.bringToFront();
            await clickReally(page, "#terminal");
            await terminalHasFocus(page);
            typeRealText("2 99");
            pressRealKeys("ctrl+BackSpace", "Return");
            typeRealText("0.1 77");
            pressRealKeys("alt+BackSpace", "Return");
            for (const line of typedLines.slice(2, 6)) {
                typeRealText(line);
                pressRealKeys("Return");
            }
            // In the middle of the session: the program runs.
            assert.equal(await pressLeavingKey(browser, page, "ctrl+w"), "asked");
            assert.equal(await pressLeavingKey(browser, page, "F5"), "asked");
            if (browserName === "firefox") {
                assert.equal(await pressLeavingKey(browser, page, "ctrl+q"), "asked");
            }
            const tabOpened = new Promise((resolve) => browser.once("targetcreated", resolve));
            pressRealKeys("ctrl+t");
            await (await (await tabOpened).page()).close();
            await page.bringToFront();
            await clickReally(page, "#terminal");
            await terminalHasFocus(page);
            for (const line of typedLines.slice(6)) {
                typeRealText(line);
                pressRealKeys("Return");
            }
            driver.assertLinuxBytes(await driver.ended(page), "planar_solver", driver.asInput(typedLines));

            // The run has ended, and is not saved.
            assert.equal(await pressLeavingKey(browser, page, "ctrl+w"), "asked");
            // Saved by the keyboard: Tab leads to its button once the program
            // has ended, Enter saves, and Enter in the terminal runs again.
            await tabTo(page, '#finished-runs button[data-run="1"][data-kept="transcript"]');
            pressRealKeys("Return");
            const transcript = await savedFile(downloads, "planar_solver-run1-transcript.txt");
            assert.equal(transcript, driver.linuxRun("planar_solver", driver.asInput(typedLines)).transcript);
            await afterDownload(page, browserName, () => pressRealKeys("Escape"));
            pressRealKeys("Return");
            await driver.waitForRun(page, 2, "running");

            // The second run, ended by Ctrl+D and saved with the mouse.
            pressRealKeys("ctrl+d");
            await driver.ended(page, 2);
            assert.equal(await pressLeavingKey(browser, page, "ctrl+w"), "asked");
            await driver.recordTerminalKeys(page);
            await clickReally(page, '#finished-runs button[data-run="2"][data-kept="session"]');
            const session = await savedFile(downloads, "planar_solver-run2-session.txt");
            const shown = await page.evaluate(() =>
                Array.from(window.solverPage.keptBytes(2, "session"), (byte) => String.fromCharCode(byte)).join(""),
            );
            assert.equal(session, shown);
            await afterDownload(page, browserName, () => clickReally(page, "#terminal"));
            pressRealKeys("x");
            await driver.waitForTerminalKey(page, "x");

            // Every finished run saved, and no program running: Ctrl+W closes
            // the page at once.
            assert.equal(await pressLeavingKey(browser, page, "ctrl+w"), "closed");
        });
    });
}
