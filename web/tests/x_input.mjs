// Real input for the tests of a headed browser: key presses, typing and
// clicks that the X server ($DISPLAY, an Xvfb in CI) delivers as from a
// keyboard and a mouse, by xdotool. A browser treats these as a person's:
// its own shortcuts (Ctrl+W closes the tab) act on them, which they do not
// on the events that a browser's automation sends into the page. With no
// window manager, the keys go to the window under the pointer.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";

export function assertDisplay() {
    assert.ok(process.env.DISPLAY, "these tests need an X display: run them under xvfb-run");
}

function xdotool(...argumentList) {
    execFileSync("xdotool", argumentList, { stdio: ["ignore", "ignore", "inherit"] });
}

// Presses keys one after the other, each in xdotool's names ("ctrl+w",
// "Return", "BackSpace").
export function pressRealKeys(...keys) {
    xdotool("key", "--clearmodifiers", ...keys);
}

// Types text as keys, a line feed as Return.
export function typeRealText(text) {
    xdotool("type", "--clearmodifiers", "--", text);
}

// Clicks the middle of the element that `selector` finds, scrolled into
// view first: its place on the X screen is the window's content area's
// (Firefox says where that is; Chromium's lies below its toolbar, with
// nothing on the other sides of a window without a window manager) plus the
// element's place in the page.
export async function clickReally(page, selector) {
    const { x, y } = await page.evaluate((selector) => {
        const element = document.querySelector(selector);
        element.scrollIntoView({ block: "center" });
        const box = element.getBoundingClientRect();
        const left = window.mozInnerScreenX ?? window.screenX + window.outerWidth - window.innerWidth;
        const top = window.mozInnerScreenY ?? window.screenY + window.outerHeight - window.innerHeight;
        return { x: Math.round(left + box.left + box.width / 2), y: Math.round(top + box.top + box.height / 2) };
    }, selector);
    xdotool("mousemove", String(x), String(y), "click", "1");
}
