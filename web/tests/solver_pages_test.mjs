// The two pages in real browsers, headless Chromium and Firefox driven by
// puppeteer-core, each page opened from the file system with every request
// but the page's own refused. A session typed, pasted or read from a file on
// a page gives the transcript (stdout and stderr as written) and the exit
// status of the Linux program on the same input, run here through a pipe.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/solver_pages_test.mjs
//
// SOLVER_PAGE_DIRECTORY holds planar_solver.html, spatial_solver.html and the
// npm packages installed for them (web_packages/); SOLVER_TEST_BROWSERS
// chooses among chromium and firefox (both unless it says otherwise);
// SOLVER_CHROMIUM and SOLVER_FIREFOX name the browsers' executables.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";
import { writeLongLineFile } from "./long_line_file.mjs";

const pageDirectory = path.resolve(process.env.SOLVER_PAGE_DIRECTORY ?? "build-wasm");
const linuxPrograms = path.resolve(process.env.SOLVER_LINUX_PROGRAM_DIRECTORY ?? "build");
const puppeteer = createRequire(path.join(pageDirectory, "web_packages", "package.json"))("puppeteer-core");
const browserNames = (process.env.SOLVER_TEST_BROWSERS ?? "chromium,firefox").split(",");

const launchSettings = {
    chromium: (profile) => ({
        browser: "chrome",
        executablePath: process.env.SOLVER_CHROMIUM ?? "/usr/bin/chromium",
        headless: true,
        userDataDir: profile,
        args: [
            ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
            "--disable-gpu",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
        ],
    }),
    firefox: (profile) => ({
        browser: "firefox",
        executablePath: process.env.SOLVER_FIREFOX ?? "/usr/bin/firefox-esr",
        headless: true,
        userDataDir: profile,
    }),
};

const errorReport = (message) => `? FORTRAN Runtime Error:\n? ${message}\n? READ(UNIT=*,...\n`;

// The Linux program's bytes on standard output and error, as one stream in
// the order written, and its exit status.
function linuxRun(program, input) {
    const run = spawnSync("/bin/sh", ["-c", '"$0" 2>&1', path.join(linuxPrograms, program)], { input });
    return { transcript: run.stdout, status: run.status };
}

const triangle = ["3", "0", "0", "1", "4", "0", "1", "2", "3", "1", "2", "1", ""];
const tenths = ["2", "0.1", "0.2", "3", "-0.7", "1e1", "0.5", "0.3", "0.3", ""];
const spatialPair = ["2", "1", "2", "3", "1", "-1", "0", "2", "2", "1 1 1", ""];
const asInput = (lines) => lines.map((line) => line + "\n").join("");

for (const browserName of browserNames) {
    describe(`the pages in ${browserName}`, () => {
        let browser;
        let profile;
        before(async () => {
            profile = fs.mkdtempSync(path.join(os.tmpdir(), `solver-pages-${browserName}-`));
            browser = await puppeteer.launch(launchSettings[browserName](profile));
        });
        after(async () => {
            await browser?.close();
            fs.rmSync(profile, { recursive: true, force: true });
        });

        // Opens a page from the file system, every other request refused;
        // the requests it made are in `requests`.
        async function openPage(program) {
            const page = await browser.newPage();
            const requests = [];
            const pageErrors = [];
            page.on("pageerror", (error) => pageErrors.push(String(error)));
            await page.setRequestInterception(true);
            const url = pathToFileURL(path.join(pageDirectory, `${program}.html`)).href;
            page.on("request", (request) => {
                requests.push(request.url());
                if (request.url() === url) {
                    request.continue();
                } else {
                    request.abort();
                }
            });
            await page.goto(url);
            await waitForRun(page, 1, "running");
            return { page, url, requests, pageErrors };
        }

        async function waitForRun(page, run, state) {
            await page.waitForFunction(
                (run, state) => {
                    const status = document.getElementById("status");
                    return status.dataset.run === String(run) && status.dataset.state === state;
                },
                { timeout: 60_000 },
                run,
                state,
            );
        }

        async function typeLines(page, lines) {
            for (const line of lines) {
                await page.keyboard.type(line);
                await page.keyboard.press("Enter");
            }
        }

        // Pastes text into the terminal through xterm.js's paste, which its
        // handler of the browser's paste event calls with the clipboard's
        // text. (A paste event made by a script carries no clipboard in
        // Firefox.)
        async function paste(page, text) {
            await page.evaluate((text) => window.solverPage.terminal.paste(text), text);
        }

        async function pressControl(page, key) {
            await page.keyboard.down("Control");
            await page.keyboard.press(key);
            await page.keyboard.up("Control");
        }

        // The page's transcript, its exit status shown, and the terminal's
        // lines as they show on the screen.
        async function ended(page, run = 1) {
            await waitForRun(page, run, "ended");
            return page.evaluate(() => {
                const terminalBuffer = window.solverPage.terminal.buffer.active;
                const screen = [];
                for (let i = 0; i < terminalBuffer.length; ++i) {
                    screen.push(terminalBuffer.getLine(i).translateToString(true));
                }
                return {
                    transcript: Array.from(window.solverPage.transcriptBytes(), (byte) => String.fromCharCode(byte)).join(""),
                    status: Number(document.getElementById("status").dataset.exitStatus),
                    screen,
                };
            });
        }

        function assertLinuxBytes(shown, program, input) {
            const expected = linuxRun(program, input);
            assert.equal(Buffer.from(shown.transcript, "latin1").toString("latin1"), expected.transcript.toString("latin1"));
            assert.equal(shown.status, expected.status);
            assert.ok(shown.screen.includes(`[exit status ${expected.status}]`), shown.screen.join("\n"));
        }

        const typedSessions = [
            { program: "planar_solver", lines: triangle },
            { program: "planar_solver", lines: tenths },
            { program: "spatial_solver", lines: spatialPair },
        ];
        for (const { program, lines } of typedSessions) {
            test(`${program}: a session typed key by key gives the Linux bytes`, async () => {
                const { page, pageErrors } = await openPage(program);
                await typeLines(page, lines);
                assertLinuxBytes(await ended(page), program, asInput(lines));
                assert.deepEqual(pageErrors, []);
                await page.close();
            });
        }

        test("planar_solver: Backspace and Ctrl+U correct a line before Enter", async () => {
            const { page } = await openPage("planar_solver");
            await page.keyboard.type("35");
            await page.keyboard.press("Backspace");
            await page.keyboard.press("Enter");
            await page.keyboard.type("9.9");
            await pressControl(page, "KeyU");
            await typeLines(page, triangle.slice(1));
            assertLinuxBytes(await ended(page), "planar_solver", asInput(triangle));
            await page.close();
        });

        test("spatial_solver: a pasted block runs as if typed line by line", async () => {
            const { page } = await openPage("spatial_solver");
            await paste(page, asInput(spatialPair));
            assertLinuxBytes(await ended(page), "spatial_solver", asInput(spatialPair));
            await page.close();
        });

        test("planar_solver: a data file chosen on the page is read as standard input", async () => {
            const directory = fs.mkdtempSync(path.join(os.tmpdir(), "solver-pages-file-"));
            const dataFile = path.join(directory, "shops.txt");
            fs.writeFileSync(dataFile, asInput(tenths));
            const { page } = await openPage("planar_solver");
            const input = await page.$("#data-file");
            await input.uploadFile(dataFile);
            const shown = await ended(page, 2);
            assertLinuxBytes(shown, "planar_solver", asInput(tenths));
            assert.ok(shown.screen.includes("[planar_solver < shops.txt]"));
            await input.uploadFile(dataFile);  // the same file, chosen again, runs again
            assertLinuxBytes(await ended(page, 3), "planar_solver", asInput(tenths));
            fs.rmSync(directory, { recursive: true });
            await page.close();
        });

        test("planar_solver: a line with an illegal character gives the error report and status 255", async () => {
            const { page } = await openPage("planar_solver");
            await typeLines(page, ["3", "1", "3.S"]);
            const shown = await ended(page);
            assertLinuxBytes(shown, "planar_solver", "3\n1\n3.S\n");
            assert.ok(shown.transcript.endsWith(errorReport("Illegal character in numeric input")));
            assert.equal(shown.status, 255);
            await page.close();
        });

        for (const program of ["planar_solver", "spatial_solver"]) {
            test(`${program}: Ctrl+D at the first prompt gives the end-of-file report`, async () => {
                const { page } = await openPage(program);
                await pressControl(page, "KeyD");
                const shown = await ended(page);
                assertLinuxBytes(shown, program, "");
                assert.ok(shown.transcript.endsWith(errorReport("Attempt to read past end of file")));
                await page.close();
            });
        }

        test("planar_solver: Ctrl+C stops the program with status 130", async () => {
            const { page } = await openPage("planar_solver");
            await typeLines(page, ["3"]);
            await page.keyboard.type("12");
            await pressControl(page, "KeyC");
            const shown = await ended(page);
            assert.equal(shown.status, 130);
            assert.ok(shown.screen.some((line) => line.endsWith("12^C")), shown.screen.join("\n"));
            assert.ok(shown.screen.includes("[exit status 130]"));
            await page.close();
        });

        test("planar_solver: run again, by Enter and by the button reached with Tab, each a new transcript", async () => {
            const { page } = await openPage("planar_solver");
            await pressControl(page, "KeyD");
            await ended(page, 1);
            await page.keyboard.press("Enter");  // the terminal has the focus: Enter runs again
            await waitForRun(page, 2, "running");
            await typeLines(page, tenths);
            assertLinuxBytes(await ended(page, 2), "planar_solver", asInput(tenths));
            await page.keyboard.press("Tab");  // from the terminal to the first button
            assert.equal(await page.evaluate(() => document.activeElement.id), "run-again");
            await page.keyboard.press("Enter");
            await waitForRun(page, 3, "running");
            assert.ok(await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")));
            await typeLines(page, triangle);
            assertLinuxBytes(await ended(page, 3), "planar_solver", asInput(triangle));
            await page.close();
        });

        test("spatial_solver: Save the transcript, reached with Tab, saves the program's bytes", async () => {
            const { page } = await openPage("spatial_solver");
            // The file a download would write: the Blob behind the link the
            // page clicks, and the link's file name.
            await page.evaluate(() => {
                const blobs = new Map();
                window.savedFiles = [];
                const createObjectURL = URL.createObjectURL;
                URL.createObjectURL = (blob) => {
                    const url = createObjectURL(blob);
                    blobs.set(url, blob);
                    return url;
                };
                HTMLAnchorElement.prototype.click = function () {
                    window.savedFiles.push({ name: this.download, blob: blobs.get(this.href) });
                };
            });
            await typeLines(page, spatialPair);
            await ended(page);
            await page.keyboard.press("Tab");
            await page.keyboard.press("Tab");
            assert.equal(await page.evaluate(() => document.activeElement.id), "save");
            await page.keyboard.press("Enter");
            const saved = await page.evaluate(async () => Promise.all(window.savedFiles.map(async ({ name, blob }) => ({
                name,
                bytes: Array.from(new Uint8Array(await blob.arrayBuffer()), (byte) => String.fromCharCode(byte)).join(""),
            }))));
            const expected = linuxRun("spatial_solver", asInput(spatialPair));
            assert.deepEqual(saved, [{ name: "spatial_solver-transcript.txt", bytes: expected.transcript.toString("latin1") }]);
            assert.ok(await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")));
            await page.close();
        });

        test("the requests of a page are seen: a fetch from a blank page is", async () => {
            const page = await browser.newPage();
            const requests = [];
            await page.setRequestInterception(true);
            page.on("request", (request) => {
                requests.push(request.url());
                request.abort();
            });
            await page.evaluate(() => fetch("http://127.0.0.1:47913/probe").catch(() => null));
            assert.deepEqual(requests, ["http://127.0.0.1:47913/probe"]);
            await page.close();
        });

        for (const program of ["planar_solver", "spatial_solver"]) {
            test(`${program}: the page from the file system makes no request but its own`, async () => {
                const { page, url, requests, pageErrors } = await openPage(program);
                await pressControl(page, "KeyD");
                await ended(page);
                // Chromium reports the page's own file:// request; Firefox none.
                assert.deepEqual(requests.filter((request) => request !== url), []);
                assert.deepEqual(pageErrors, []);
                // The terminal's screen-reader mode keeps its text in an accessible tree.
                assert.ok(await page.evaluate(() => document.querySelector("#terminal .xterm-accessibility-tree") !== null));
                await page.close();
            });
        }

        test("planar_solver: a line of 300 MB from a file gives the allocation report", async () => {
            const directory = fs.mkdtempSync(path.join(os.tmpdir(), "solver-pages-long-"));
            const dataFile = writeLongLineFile(directory, 300);
            const { page } = await openPage("planar_solver");
            await (await page.$("#data-file")).uploadFile(dataFile);
            const shown = await ended(page, 2);
            const greeting = linuxRun("planar_solver", "").transcript.toString("latin1").replace(/\?[^]*$/, "");
            assert.equal(shown.transcript, greeting + errorReport("Buffer allocation failed"));
            assert.equal(shown.status, 255);
            fs.rmSync(directory, { recursive: true });
            await page.close();
        });

        test("planar_solver: a pasted line of 300 MB gives the allocation report", async () => {
            const { page } = await openPage("planar_solver");
            await page.evaluate(() => window.solverPage.terminal.paste("7".repeat(300 << 20) + "\n"));
            const shown = await ended(page);
            const greeting = linuxRun("planar_solver", "").transcript.toString("latin1").replace(/\?[^]*$/, "");
            assert.equal(shown.transcript, greeting + errorReport("Buffer allocation failed"));
            assert.equal(shown.status, 255);
            // The page goes on: the next run is a run like the first.
            await page.keyboard.press("Enter");
            await pressControl(page, "KeyD");
            assertLinuxBytes(await ended(page, 2), "planar_solver", "");
            await page.close();
        });
    });
}
