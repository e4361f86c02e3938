// Sessions on the two pages in headless Chromium and Firefox, each compared
// with the Linux program on the same input: typed key by key (random ones
// too, from a seed), corrected, pasted and read from a file, ended by Ctrl+D,
// an error report or Ctrl+C. A few are also typed into a Linux terminal
// (tmux) of the page's terminal's size: the page's screen shows the same
// rows, and its saved session holds the same bytes as the terminal received.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/solver_session_page_test.mjs
//
// SOLVER_SESSION_SEED sets the seed of the random sessions (printed with
// each), SOLVER_RANDOM_SESSIONS how many each program runs in each browser.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { LinuxTerminal } from "./linux_terminal.mjs";
import { randomNumbers, randomSession } from "./random_session.mjs";
import {
    asInput,
    assertLinuxBytes,
    browserForTests,
    browserNames,
    ended,
    errorReport,
    linuxPrograms,
    openPage,
    pasteIntoTerminal,
    pressKeys,
    sessionRows,
    spatialPair,
    tenths,
    terminalSize,
    triangle,
    typeLines,
    waitForRead,
} from "./solver_page_driver.mjs";
import { programNames } from "../page/solver_programs.mjs";

const seed = Number(process.env.SOLVER_SESSION_SEED ?? 20251225);
const randomSessionCount = Number(process.env.SOLVER_RANDOM_SESSIONS ?? 4);

// The bytes of the page's saved session of its last finished run.
async function savedSession(page) {
    return page.evaluate(() =>
        Array.from(window.solverPage.keptBytes(1, "session"), (byte) => String.fromCharCode(byte)).join(""),
    );
}

for (const browserName of browserNames) {
    describe(`sessions in ${browserName}`, () => {
        const launched = browserForTests(browserName);

        const typedSessions = [
            { program: "planar_solver", lines: triangle },
            { program: "planar_solver", lines: tenths },
            { program: "spatial_solver", lines: spatialPair },
        ];
        for (const { program, lines } of typedSessions) {
            test(`${program}: a session typed key by key gives the Linux bytes`, async () => {
                const { page, pageErrors } = await openPage(launched.browser, program);
                await typeLines(page, lines);
                assertLinuxBytes(await ended(page), program, asInput(lines));
                assert.deepEqual(pageErrors, []);
                await page.close();
            });
        }

        for (const [index, program] of programNames.entries()) {
            test(`${program}: random sessions with tabs, commas, blanks and long lines give the Linux bytes`, async (t) => {
                const random = randomNumbers(seed + index);
                for (let session = 1; session <= randomSessionCount; ++session) {
                    const lines = randomSession(random, program);
                    const { page } = await openPage(launched.browser, program);
                    await typeLines(page, lines);
                    const shown = await ended(page);
                    t.diagnostic(`seed ${seed}, session ${session}: ${JSON.stringify(lines)}`);
                    assertLinuxBytes(shown, program, asInput(lines));
                    await page.close();
                }
            });
        }

        test("planar_solver: Backspace, Ctrl+W and Ctrl+U correct a line before Enter", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await page.keyboard.type("35");
            await page.keyboard.press("Backspace");
            await page.keyboard.press("Enter");
            await page.keyboard.type("9.9");
            await pressKeys(page, "Control+KeyU");
            await page.keyboard.type("0, 7.5");
            await pressKeys(page, "Control+KeyW");
            await pressKeys(page, "Control+KeyW");
            await page.keyboard.press("Enter");
            await typeLines(page, triangle.slice(2));
            assertLinuxBytes(await ended(page), "planar_solver", asInput(["3", "0, ", ...triangle.slice(2)]));
            await page.close();
        });

        test("spatial_solver: a pasted block runs as if typed line by line", async () => {
            const { page } = await openPage(launched.browser, "spatial_solver");
            await pasteIntoTerminal(page, asInput(spatialPair));
            assertLinuxBytes(await ended(page), "spatial_solver", asInput(spatialPair));
            await page.close();
        });

        test("planar_solver: a data file chosen on the page is read as standard input", async () => {
            const directory = fs.mkdtempSync(path.join(os.tmpdir(), "solver-pages-file-"));
            const dataFile = path.join(directory, "shops.txt");
            fs.writeFileSync(dataFile, asInput(tenths));
            const { page } = await openPage(launched.browser, "planar_solver");
            const input = await page.$("#data-file");
            page.on("dialog", (dialog) => dialog.accept()); // the run in progress may be stopped
            await input.uploadFile(dataFile);
            const shown = await ended(page, 2);
            assertLinuxBytes(shown, "planar_solver", asInput(tenths));
            assert.equal(shown.screen[0], "[run 2] $ planar_solver < shops.txt");
            await input.uploadFile(dataFile); // the same file, chosen again, runs again
            assertLinuxBytes(await ended(page, 3), "planar_solver", asInput(tenths));
            fs.rmSync(directory, { recursive: true });
            await page.close();
        });

        test("planar_solver: Ctrl+C stops the program with status 130", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await typeLines(page, ["3"], { waiting: true });
            await waitForRead(page, 1);
            await page.keyboard.type("12");
            await pressKeys(page, "Control+KeyC");
            const shown = await ended(page);
            assert.equal(shown.status, 130);
            assert.ok(
                shown.screen.some((line) => line.endsWith("12^C")),
                shown.screen.join("\n"),
            );
            assert.ok(shown.screen.includes("[exit status 130]"));
            await page.close();
        });

        // Sessions typed into the page and into a Linux terminal of the same
        // size, each line once the program waits for it: the same rows on the
        // screen, the same bytes received, and the same transcript.
        const screenSessions = [
            { name: "Ctrl+D at the first prompt", program: "planar_solver", lines: [], end: "Control+KeyD" },
            { name: "Ctrl+D at the first prompt", program: "spatial_solver", lines: [], end: "Control+KeyD" },
            { name: "an illegal character", program: "planar_solver", lines: ["3", "1", "3.S"] },
            {
                name: "tabs, commas and a line wider than the terminal",
                program: "spatial_solver",
                lines: ["1", "\t2", "3,\t4", " ".repeat(150) + "5", "1\t9", "1\t2,3", ""],
            },
            {
                name: "a tab erased and a word erased",
                program: "planar_solver",
                lines: ["1", "ab\t\x7f\x7f\x7f2", "3 4.5\x17\x17", "1", "0", "0", ""],
            },
        ];
        for (const { name, program, lines, end } of screenSessions) {
            test(`${program}: ${name}: the screen and the session a Linux terminal shows`, async () => {
                const { page } = await openPage(launched.browser, program);
                const linux = new LinuxTerminal(path.join(linuxPrograms, program), await terminalSize(page));
                try {
                    for (const line of lines) {
                        await linux.typeLine(line);
                    }
                    await typeLines(page, lines, { waiting: true });
                    if (end !== undefined) {
                        await linux.pressKey("C-d");
                        await waitForRead(page, lines.length);
                        await pressKeys(page, end);
                    }
                    const shown = await ended(page);
                    const expected = await linux.ended();
                    assert.deepEqual(sessionRows(shown.screen), expected.rows);
                    assert.equal(shown.status, expected.status);
                    assert.equal(await savedSession(page), expected.session);
                } finally {
                    linux.close();
                }
                await page.close();
            });
        }

        test("planar_solver: an error report's lines each begin at the left margin", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await typeLines(page, ["3", "1", "3.S"]);
            const shown = await ended(page);
            assert.ok(shown.transcript.endsWith(errorReport("Illegal character in numeric input")));
            const report = shown.screen.slice(shown.screen.indexOf("? FORTRAN Runtime Error:"));
            assert.deepEqual(report.slice(0, 3), [
                "? FORTRAN Runtime Error:",
                "? Illegal character in numeric input",
                "? READ(UNIT=*,...",
            ]);
            await page.close();
        });
    });
}
