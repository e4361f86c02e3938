// What the pages' tests share: the browsers, Chromium and Firefox driven by
// puppeteer-core, headless or in windows on an X display; a page opened from the file system with every
// request but its own refused; typing, pasting and the clipboard; what the
// page shows at the end of a run; and the Linux program's bytes for the same
// input, run here through a pipe.
//
// SOLVER_PAGE_DIRECTORY holds the page of each program (PROGRAM.html) and the
// npm packages installed for them (web_packages/); SOLVER_LINUX_PROGRAM_DIRECTORY
// the Linux programs. SOLVER_TEST_BROWSERS chooses among chromium and firefox
// (both unless it says otherwise); SOLVER_CHROMIUM and SOLVER_FIREFOX name
// the browsers' executables.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before } from "node:test";
import { pathToFileURL } from "node:url";

export const pageDirectory = path.resolve(process.env.SOLVER_PAGE_DIRECTORY ?? "build-wasm");
export const linuxPrograms = path.resolve(process.env.SOLVER_LINUX_PROGRAM_DIRECTORY ?? "build");
const puppeteer = createRequire(path.join(pageDirectory, "web_packages", "package.json"))("puppeteer-core");
export const browserNames = (process.env.SOLVER_TEST_BROWSERS ?? "chromium,firefox").split(",");
export const { KnownDevices } = puppeteer;

// A run that the tests wait for ends well within this (milliseconds), and
// so does every other wait of theirs, a page's load too: a bound on a
// failure's wait, far above what any takes on two busy cores.
const runTimeout = 60_000;

// The size of a browser's window on the X display, in pixels.
const windowSize = { width: 1100, height: 900 };

// How each browser is launched: its profile in `home`, headless or in a
// window on $DISPLAY, Firefox with `firefoxPreferences` in its profile. A
// window's page takes the window's size, and its downloads go to
// `home`/Downloads, the place a person's browser saves to. Puppeteer's
// profile lets Firefox keep the focus while its window is not the active
// one; a window that is tested as a person meets it has Firefox's own focus.
const launchSettings = {
    chromium: (home, headed) => ({
        browser: "chrome",
        executablePath: process.env.SOLVER_CHROMIUM ?? "/usr/bin/chromium",
        headless: !headed,
        userDataDir: path.join(home, "profile"),
        args: [
            ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
            "--disable-gpu",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            ...(headed ? [`--window-size=${windowSize.width},${windowSize.height}`, "--window-position=0,0"] : []),
        ],
        ...(headed ? { defaultViewport: null, env: { ...process.env, HOME: home } } : {}),
    }),
    firefox: (home, headed, firefoxPreferences) => ({
        browser: "firefox",
        executablePath: process.env.SOLVER_FIREFOX ?? "/usr/bin/firefox-esr",
        headless: !headed,
        userDataDir: path.join(home, "profile"),
        extraPrefsFirefox: { ...(headed ? { "focusmanager.testmode": false } : {}), ...firefoxPreferences },
        ...(headed
            ? {
                  args: [`--width=${windowSize.width}`, `--height=${windowSize.height}`],
                  defaultViewport: null,
                  env: { ...process.env, HOME: home },
              }
            : {}),
    }),
};

// Launches a browser with its profile in the folder `home`: headless, or
// with `headed` in windows on $DISPLAY.
export function launchBrowser(browserName, home, { headed = false, firefoxPreferences = {} } = {}) {
    return puppeteer.launch(launchSettings[browserName](home, headed, firefoxPreferences));
}

// Launches the browser before the tests of a describe block and closes it
// after them; the returned object's `browser` is the browser in between,
// and `downloads` the directory of its downloads. With `headed`, the
// browser opens windows on $DISPLAY.
export function browserForTests(browserName, { headed = false, firefoxPreferences = {} } = {}) {
    const launched = { browser: null, name: browserName, downloads: null };
    let home;
    before(async () => {
        home = fs.mkdtempSync(path.join(os.tmpdir(), `solver-pages-${browserName}-`));
        launched.downloads = path.join(home, "Downloads");
        launched.browser = await launchBrowser(browserName, home, { headed, firefoxPreferences });
    });
    after(async () => {
        await launched.browser?.close();
        fs.rmSync(home, { recursive: true, force: true });
    });
    return launched;
}

export const errorReport = (message) => `? FORTRAN Runtime Error:\n? ${message}\n? READ(UNIT=*,...\n`;

// The Linux program's bytes on standard output and error, as one stream in
// the order written, and its exit status.
export function linuxRun(program, input) {
    const run = spawnSync("/bin/sh", ["-c", '"$0" 2>&1', path.join(linuxPrograms, program)], {
        input,
        maxBuffer: 1 << 26,
    });
    return { transcript: run.stdout.toString("latin1"), status: run.status };
}

export const asInput = (lines) => lines.map((line) => line + "\n").join("");

// Sessions of a few points, each line as typed.
export const triangle = ["3", "0", "0", "1", "4", "0", "1", "2", "3", "1", "2", "1", ""];
export const tenths = ["2", "0.1", "0.2", "3", "-0.7", "1e1", "0.5", "0.3", "0.3", ""];
export const spatialPair = ["2", "1", "2", "3", "1", "-1", "0", "2", "2", "1 1 1", ""];

// The page's transcript and exit status, shown at the end of a run (see
// ended), are the Linux program's for the same input.
export function assertLinuxBytes(shown, program, input) {
    const expected = linuxRun(program, input);
    assert.equal(shown.transcript, expected.transcript);
    assert.equal(shown.status, expected.status);
    assert.ok(shown.screen.includes(`[exit status ${expected.status}]`), shown.screen.join("\n"));
}

export const pageUrl = (program, directory = pageDirectory) =>
    pathToFileURL(path.join(directory, `${program}.html`)).href;

// Opens a page from the file system, every other request refused; the
// requests it made are in `requests`. `viewport` and `device` (one of
// KnownDevices) set the window it is shown in; `url` another page's;
// `beforeLoad(page)` prepares the page before it loads.
export async function openPage(browser, program, { viewport, device, url = pageUrl(program), beforeLoad } = {}) {
    const page = await browser.newPage();
    page.setDefaultTimeout(runTimeout);
    await beforeLoad?.(page);
    const requests = [];
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    if (device !== undefined) {
        await page.emulate(device);
    } else if (viewport !== undefined) {
        await page.setViewport(viewport);
    }
    await page.setRequestInterception(true);
    // A data: URL carries its bytes and loads nothing (Firefox asks for a
    // font of its own as one).
    page.on("request", (request) => {
        requests.push(request.url());
        if (request.url() === url || request.url().startsWith("data:")) {
            request.continue();
        } else {
            request.abort();
        }
    });
    await page.goto(url);
    await waitForRun(page, 1, "running");
    return { page, url, requests, pageErrors };
}

export async function waitForRun(page, run, state) {
    await page.waitForFunction(
        (run, state) => {
            const status = document.getElementById("status");
            return status.dataset.run === String(run) && status.dataset.state === state;
        },
        {},
        run,
        state,
    );
}

// Waits until the program has read the `lines`th line typed in this run and
// waits for the next, or has ended.
export async function waitForRead(page, lines) {
    await page.waitForFunction(
        (lines) => {
            const status = document.getElementById("status");
            return (
                status.dataset.state === "ended" ||
                (status.dataset.inputLines === String(lines) && status.dataset.input === "waiting")
            );
        },
        {},
        lines,
    );
}

// The keys that type the control characters the tests use.
const controlKeys = new Map([
    ["\t", "Tab"],
    ["\x7f", "Backspace"],
    ["\x15", "Control+KeyU"],
    ["\x17", "Control+KeyW"],
]);

// Types text key by key: a tab with the Tab key, a DEL with Backspace, Ctrl+U
// and Ctrl+W with their keys.
export async function typeKeys(page, text) {
    for (const character of text) {
        if (controlKeys.has(character)) {
            await pressKeys(page, controlKeys.get(character));
        } else {
            await page.keyboard.type(character);
        }
    }
}

// Types each line and Enter; with `waiting`, waits before each line until
// the program reads, as a person waits for the prompt.
export async function typeLines(page, lines, { waiting = false } = {}) {
    for (const [index, line] of lines.entries()) {
        if (waiting) {
            await waitForRead(page, index);
        }
        await typeKeys(page, line);
        await page.keyboard.press("Enter");
    }
}

// Pastes text into the terminal, as the widget's own paste does.
export async function pasteIntoTerminal(page, text) {
    await page.evaluate((pasted) => window.solverPage.terminal.paste(pasted), text);
}

// Presses a key with modifiers, written as "Control+Shift+KeyV".
export async function pressKeys(page, combination) {
    const keys = combination.split("+");
    for (const key of keys.slice(0, -1)) {
        await page.keyboard.down(key);
    }
    await page.keyboard.press(keys[keys.length - 1]);
    for (const key of keys.slice(0, -1).reverse()) {
        await page.keyboard.up(key);
    }
}

// Puts text on the browser's clipboard, as copying it elsewhere would: the
// copy command of a button's click takes its data from a handler. The text
// is {text}, or {repeated, times, ending}: `repeated` `times` times, then
// `ending`, made in the page for a text too large to pass.
export async function putOnClipboard(page, clipboard) {
    await page.evaluate((clipboard) => {
        const text = clipboard.text ?? clipboard.repeated.repeat(clipboard.times) + clipboard.ending;
        const button = document.createElement("button");
        button.id = "test-clipboard";
        button.addEventListener("click", () => {
            const copied = (event) => {
                event.clipboardData.setData("text/plain", text);
                event.preventDefault();
            };
            document.addEventListener("copy", copied);
            document.execCommand("copy");
            document.removeEventListener("copy", copied);
            button.remove();
        });
        document.body.append(button);
    }, clipboard);
    await page.click("#test-clipboard");
    await page.focus(".xterm-helper-textarea");
}

// The terminal's rows as they show, the scrolled-back ones included, each
// without the blanks at its end (as a Linux terminal's rows are compared).
export async function screenRows(page) {
    const rows = await page.evaluate(() => {
        const buffer = window.solverPage.terminal.buffer.active;
        const rows = [];
        for (let i = 0; i < buffer.length; ++i) {
            rows.push(buffer.getLine(i).translateToString(true));
        }
        return rows;
    });
    return rows.map((row) => row.replace(/ +$/, ""));
}

// The row that begins a run on the screen: "[run 2] $ planar_solver", with
// " < FILE" after it for a run on a file.
export const runHeading = /^\[run (\d+)\] \$ /;

// The rows of run `run` among the screen's rows, from the row that begins
// it; all of them if it has scrolled out of what the terminal keeps.
export function runRows(rows, run) {
    const start = rows.findIndex((row) => runHeading.exec(row)?.[1] === String(run));
    return start === -1 ? rows : rows.slice(start);
}

// The page's transcript, its exit status shown, and the terminal's rows of
// the run.
export async function ended(page, run = 1) {
    await waitForRun(page, run, "ended");
    const shown = await page.evaluate(() => ({
        transcript: Array.from(window.solverPage.transcriptBytes(), (byte) => String.fromCharCode(byte)).join(""),
        status: Number(document.getElementById("status").dataset.exitStatus),
    }));
    return { ...shown, screen: runRows(await screenRows(page), run) };
}

// The rows the program's session left on the screen, from the rows of its
// run: those after the row that begins the run and before the page's own
// line of the exit status, without the empty rows at the end.
export function sessionRows(screen) {
    const start = runHeading.test(screen[0]) ? 1 : 0;
    const end = screen.findIndex((row) => /^\[exit status \d+\]$/.test(row));
    return withoutTrailingEmptyRows(screen.slice(start, end === -1 ? screen.length : end));
}

export function withoutTrailingEmptyRows(rows) {
    let end = rows.length;
    while (end > 0 && rows[end - 1] === "") {
        end -= 1;
    }
    return rows.slice(0, end);
}

// Keeps, in the page, each file that a save offers instead of downloading
// it: the Blob behind the link the page clicks, and the link's file name.
export async function captureSaves(page) {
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
}

// The files saved since captureSaves, each {name, bytes}, the bytes as text
// of one character a byte.
export async function savedFiles(page) {
    return page.evaluate(async () =>
        Promise.all(
            window.savedFiles.map(async ({ name, blob }) => ({
                name,
                bytes: Array.from(new Uint8Array(await blob.arrayBuffer()), (byte) => String.fromCharCode(byte)).join(
                    "",
                ),
            })),
        ),
    );
}

// A finished run's bytes as the page keeps them to be saved: its
// "transcript" or its "session", as text of one character a byte.
export async function keptBytes(page, run, kept) {
    return page.evaluate(
        (run, kept) => Array.from(window.solverPage.keptBytes(run, kept), (byte) => String.fromCharCode(byte)).join(""),
        run,
        kept,
    );
}

// Records, in the page, the keys that reach the terminal: each keydown on
// the terminal's text box, by its key name.
export async function recordTerminalKeys(page) {
    await page.evaluate(() => {
        window.terminalKeysSeen = [];
        document
            .querySelector(".xterm-helper-textarea")
            .addEventListener("keydown", (event) => window.terminalKeysSeen.push(event.key), { capture: true });
    });
}

// Waits until the key `key` has reached the terminal, since recordTerminalKeys.
export async function waitForTerminalKey(page, key) {
    await page.waitForFunction((key) => window.terminalKeysSeen.includes(key), {}, key);
}

// The size of the page's terminal.
export async function terminalSize(page) {
    return page.evaluate(() => ({
        columns: window.solverPage.terminal.cols,
        rows: window.solverPage.terminal.rows,
    }));
}
