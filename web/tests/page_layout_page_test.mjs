// The pages in windows of every size, and typed into without keys, in
// headless Chromium and Firefox: the terminal takes its columns and rows from
// the space it has, the picture stands beside it on a wide window and below
// it on a narrow one, a resize in the middle of a session changes the
// terminal and not the session, and text that arrives without key events (an
// input method, an on-screen keyboard) reaches the program, also on a narrow
// touch screen (Chromium's mobile emulation).
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/page_layout_page_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
    asInput,
    assertLinuxBytes,
    browserForTests,
    browserNames,
    ended,
    KnownDevices,
    openPage,
    tenths,
    terminalSize,
    typeLines,
} from "./solver_page_driver.mjs";

// Where the page's parts stand, in CSS pixels.
async function layout(page) {
    return page.evaluate(() => {
        const box = (selector) => {
            const { left, right, top, bottom, width } = document.querySelector(selector).getBoundingClientRect();
            return { left, right, top, bottom, width };
        };
        return {
            windowWidth: window.innerWidth,
            pageWidth: document.documentElement.scrollWidth,
            terminal: box("#terminal"),
            screen: box("#terminal .xterm-screen"),
            picture: box("#picture"),
        };
    });
}

// Every row of the screen fits the terminal's columns: long lines wrap.
async function assertRowsFit(page, screen) {
    const { columns } = await terminalSize(page);
    for (const row of screen) {
        assert.ok(row.length <= columns, `a row of ${row.length} characters in ${columns} columns`);
    }
}

for (const browserName of browserNames) {
    describe(`the page's layout and input in ${browserName}`, () => {
        const launched = browserForTests(browserName);

        test("planar_solver: in a window 360 pixels wide the terminal fits and the picture is below it", async () => {
            const { page } = await openPage(launched.browser, "planar_solver", {
                viewport: { width: 360, height: 740 },
            });
            const shown = await layout(page);
            assert.ok(shown.pageWidth <= shown.windowWidth, JSON.stringify(shown));
            assert.ok(shown.screen.right <= shown.windowWidth, JSON.stringify(shown));
            assert.ok(shown.picture.top >= shown.terminal.bottom, JSON.stringify(shown));
            const { columns, rows } = await terminalSize(page);
            assert.ok(columns >= 30 && rows >= 10, `${columns} by ${rows}`);
            await typeLines(page, tenths);
            const result = await ended(page);
            assertLinuxBytes(result, "planar_solver", asInput(tenths));
            await assertRowsFit(page, result.screen);
            await page.close();
        });

        test("planar_solver: in a window 2560 pixels wide the terminal takes the width beside the picture", async () => {
            const { page } = await openPage(launched.browser, "planar_solver", {
                viewport: { width: 2560, height: 1440 },
            });
            const shown = await layout(page);
            assert.ok(shown.picture.left >= shown.terminal.right, JSON.stringify(shown));
            assert.ok(shown.picture.top < shown.terminal.bottom, JSON.stringify(shown));
            assert.ok(shown.terminal.width >= shown.windowWidth / 2, JSON.stringify(shown));
            assert.ok(shown.screen.width >= shown.terminal.width * 0.9, JSON.stringify(shown));
            const { columns, rows } = await terminalSize(page);
            assert.ok(columns >= 150 && rows >= 40, `${columns} by ${rows}`);
            await page.close();
        });

        test("planar_solver: a resize in the middle of a session changes the terminal, not the session", async () => {
            const { page } = await openPage(launched.browser, "planar_solver", {
                viewport: { width: 1280, height: 900 },
            });
            const before = await terminalSize(page);
            await typeLines(page, tenths.slice(0, 4));
            await page.setViewport({ width: 420, height: 800 });
            await page.waitForFunction((columns) => window.solverPage.terminal.cols < columns, {}, before.columns);
            await typeLines(page, tenths.slice(4));
            const result = await ended(page);
            assertLinuxBytes(result, "planar_solver", asInput(tenths));
            await assertRowsFit(page, result.screen);
            const shown = await layout(page);
            assert.ok(shown.pageWidth <= shown.windowWidth, JSON.stringify(shown));
            assert.ok(shown.picture.top >= shown.terminal.bottom, JSON.stringify(shown));
            await page.close();
        });

        test("planar_solver: text inserted without key events reaches the program as typed", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            for (const line of tenths) {
                for (const character of line) {
                    await page.keyboard.sendCharacter(character);
                }
                await page.keyboard.press("Enter");
            }
            assertLinuxBytes(await ended(page), "planar_solver", asInput(tenths));
            await page.close();
        });

        if (browserName === "chromium") {
            test("planar_solver: on a narrow touch screen a tap gives the terminal the focus and typed text", async () => {
                const { page } = await openPage(launched.browser, "planar_solver", { device: KnownDevices["Pixel 5"] });
                await page.evaluate(() => document.activeElement.blur());
                const { terminal } = await layout(page);
                await page.touchscreen.tap((terminal.left + terminal.right) / 2, terminal.top + 20);
                // The tap's click, and the focus it gives, come after the touch.
                await page.waitForFunction(() => document.activeElement.classList.contains("xterm-helper-textarea"));
                for (const line of tenths) {
                    for (const character of line) {
                        await page.keyboard.sendCharacter(character);
                    }
                    await page.keyboard.press("Enter");
                }
                const result = await ended(page);
                assertLinuxBytes(result, "planar_solver", asInput(tenths));
                await assertRowsFit(page, result.screen);
                const shown = await layout(page);
                assert.ok(shown.pageWidth <= shown.windowWidth, JSON.stringify(shown));
                await page.close();
            });
        }
    });
}
