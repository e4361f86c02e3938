// The page on a touch screen 360 by 740 pixels: in Chromium's touch
// emulation, its keys tapped; in Firefox, which puppeteer gives no touch
// emulation, with the coarse pointer of a touch screen set in its profile,
// its keys clicked with the mouse. The key help is folded into one line and
// the terminal starts in the first screen; a row of touch keys types Tab,
// Escape, Ctrl+C and Ctrl+D without taking the focus from the terminal;
// whole sessions typed with them and with text inserted as an on-screen
// keyboard inserts it give the Linux bytes; the terminal and its keys fill
// the visual viewport, the cursor's row inside it, also once it has shrunk
// as for an on-screen keyboard (the window made lower: an on-screen keyboard
// leaves the page's layout as it is, which no emulation here does, so the
// test shows that the terminal follows the visual viewport's height); and
// the picture is one press away, and the terminal one press back.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/touch_screen_page_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import * as driver from "./solver_page_driver.mjs";

const touchScreen = { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// The window's height once an on-screen keyboard covers its lower part.
const heightAboveKeyboard = 400;

// Firefox's pointer as a touch screen's: coarse, and no hover.
const coarsePointer = { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1 };

// A button of the page by its accessible name.
const button = (name) => `::-p-aria([name="${name}"][role="button"])`;

// The middle of an element, in the page's coordinates.
async function middle(page, selector) {
    const element = await page.$(selector);
    assert.notEqual(element, null, selector);
    const box = await element.boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Presses what `selector` finds as the browser's pointer does: a tap with a
// finger in Chromium, a click with the mouse in Firefox.
function pointerOf(page, browserName) {
    return async (selector) => {
        const { x, y } = await middle(page, selector);
        if (browserName === "chromium") {
            await page.touchscreen.tap(x, y);
        } else {
            await page.mouse.click(x, y);
        }
    };
}

// Keeps, in the page, all the text the terminal hands to the page, typed or
// inserted, and counts the times the terminal loses the focus.
async function recordTyped(page) {
    await page.evaluate(() => {
        const solverPage = window.solverPage;
        const typed = solverPage.typed.bind(solverPage);
        window.typedText = "";
        window.terminalBlurs = 0;
        document.querySelector(".xterm-helper-textarea").addEventListener("blur", () => (window.terminalBlurs += 1));
        solverPage.typed = (text) => {
            window.typedText += text;
            typed(text);
        };
    });
}

// Types a session as on a touch screen: each line's text inserted as an
// on-screen keyboard inserts it, character by character, with `keys` (the
// touch keys by their names) pressed where a line holds one, and Enter at
// the end of the line, as an on-screen keyboard sends it; `ending`, a touch
// key pressed after the last line. After each press the test waits until
// the page has the text, so that nothing overtakes it.
async function typeOnTouchScreen(page, press, lines, ending) {
    const keyOf = new Map([
        ["\t", "Tab"],
        ["\x1b", "Escape"],
        ["\x03", "Ctrl+C"],
        ["\x04", "Ctrl+D"],
    ]);
    let expected = await page.evaluate(() => window.typedText);
    const typed = async (text, action) => {
        expected += text;
        await action();
        await page.waitForFunction((expected) => window.typedText === expected, {}, expected);
    };
    for (const line of lines) {
        for (const character of line) {
            if (keyOf.has(character)) {
                await typed(character, () => press(button(keyOf.get(character))));
            } else {
                await typed(character, () => page.keyboard.sendCharacter(character));
            }
        }
        await typed("\r", () => page.keyboard.press("Enter"));
    }
    if (ending !== undefined) {
        await typed(ending, () => press(button(keyOf.get(ending))));
    }
}

// Whether the terminal has the focus, and has not lost it since recordTyped.
const terminalKeptFocus = (page) =>
    page.evaluate(
        () => document.activeElement.classList.contains("xterm-helper-textarea") && window.terminalBlurs === 0,
    );

// Where the terminal, its cursor's row and the row of touch keys stand in
// the visual viewport: whether each is inside it, and the room left in it
// below the keys, in rows of the terminal.
const placeInView = (page) =>
    page.evaluate(() => {
        const terminal = window.solverPage.terminal;
        const box = document.getElementById("terminal").getBoundingClientRect();
        const screen = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
        const rowHeight = screen.height / terminal.rows;
        const cursorTop = screen.top + terminal.buffer.active.cursorY * rowHeight;
        const keys = document.getElementById("touch-keys").getBoundingClientRect();
        const { offsetTop, height } = window.visualViewport;
        const inside = (top, bottom) => top >= offsetTop - 1 && bottom <= offsetTop + height + 1;
        return {
            terminal: inside(box.top, box.bottom),
            cursorRow: inside(cursorTop, cursorTop + rowHeight),
            keys: inside(keys.top, keys.bottom),
            rowsLeftBelow: Math.floor((offsetTop + height - keys.bottom) / rowHeight),
        };
    });

// Waits until the top of the element of `selector` is inside the visual viewport.
const scrolledTo = (page, selector) =>
    page.waitForFunction(
        (selector) => {
            const top = document.querySelector(selector).getBoundingClientRect().top;
            const { offsetTop, height } = window.visualViewport;
            return top >= offsetTop - 1 && top < offsetTop + height / 2;
        },
        {},
        selector,
    );

// Sessions typed on the touch screen, each a new run, with the Linux
// program's input for them: values separated by a tab and ended by Ctrl+D;
// an Escape in a count; a line stopped by Ctrl+C.
const sessions = [
    { lines: ["2\t7", "0.1", "0.2", "3", "-0.7", "1e1", "0.5", "0.3"], ending: "\x04" },
    { lines: ["\x1b5"] },
    { lines: ["3"], ending: "\x03", stopped: true },
];

for (const browserName of driver.browserNames) {
    describe(`a touch screen in ${browserName}`, () => {
        const launched = driver.browserForTests(browserName, { firefoxPreferences: coarsePointer });

        test("planar_solver: sessions typed with the touch keys, the cursor in view, the picture a press away", async () => {
            const viewport = browserName === "chromium" ? touchScreen : { width: 360, height: 740 };
            const { page, pageErrors } = await driver.openPage(launched.browser, "planar_solver", { viewport });
            const press = pointerOf(page, browserName);
            const start = await page.evaluate(() => ({
                keyHelpOpen: document.getElementById("key-help").open,
                summaryHeight: document.querySelector("#key-help summary").getBoundingClientRect().height,
                keyHelpHeight: document.getElementById("key-help").getBoundingClientRect().height,
                terminalTop: document.getElementById("terminal").getBoundingClientRect().top,
                windowHeight: window.innerHeight,
            }));
            assert.equal(start.keyHelpOpen, false, JSON.stringify(start));
            assert.equal(start.keyHelpHeight, start.summaryHeight, JSON.stringify(start));
            assert.ok(start.terminalTop < start.windowHeight / 2, JSON.stringify(start));

            await press("#terminal");
            await page.waitForFunction(() => document.activeElement.classList.contains("xterm-helper-textarea"));
            await recordTyped(page);
            for (const [index, { lines, ending, stopped }] of sessions.entries()) {
                const run = index + 1;
                if (run === 2) {
                    await page.setViewport({ ...viewport, height: heightAboveKeyboard });
                    await page.waitForFunction(
                        (height) => window.visualViewport.height === height,
                        {},
                        heightAboveKeyboard,
                    );
                }
                if (run > 1) {
                    await page.keyboard.press("Enter");
                }
                await driver.waitForRun(page, run, "running");
                await typeOnTouchScreen(page, press, lines, ending);
                const shown = await driver.ended(page, run);
                if (stopped) {
                    const linux = driver.linuxRun("planar_solver", driver.asInput(lines)).transcript;
                    assert.equal(shown.status, 130);
                    assert.ok(linux.startsWith(shown.transcript), shown.transcript);
                } else {
                    driver.assertLinuxBytes(shown, "planar_solver", driver.asInput(lines));
                }
                assert.ok(await terminalKeptFocus(page), `run ${run}`);
                // The terminal and its keys fill the visual viewport.
                assert.deepEqual(
                    await placeInView(page),
                    { terminal: true, cursorRow: true, keys: true, rowsLeftBelow: 0 },
                    `run ${run}`,
                );
            }

            await press(button("Picture"));
            await scrolledTo(page, "#picture-figure");
            assert.ok(await terminalKeptFocus(page));
            await press(button("Back to the terminal"));
            await scrolledTo(page, "#terminal");
            assert.ok(await terminalKeptFocus(page));
            assert.deepEqual(pageErrors, []);
            await page.close();
        });
    });
}
