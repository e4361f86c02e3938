// What the keys typed into the page's terminal do: which the widget handles,
// which are left to the browser (the focus moving on, its paste and copy),
// what is copied, and what reaches the program besides the widget's own.
//   node --test web/terminal/terminal_keys_unit_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { terminalKeyHandler } from "./terminal_keys.mjs";

// A keydown as a browser reports it, for a key written "Ctrl+Shift+C" or
// "Escape"; `layoutKey` is the character of a layout whose letters are not
// Latin.
function keydown(name, { type = "keydown", layoutKey } = {}) {
    const parts = name.split("+");
    const key = parts[parts.length - 1];
    const event = {
        type,
        key: layoutKey ?? (key.length === 1 && parts.includes("Shift") ? key.toUpperCase() : key.toLowerCase()),
        code: key.length === 1 ? `Key${key.toUpperCase()}` : key,
        ctrlKey: parts.includes("Ctrl"),
        shiftKey: parts.includes("Shift"),
        altKey: parts.includes("Alt"),
        metaKey: false,
        prevented: false,
        preventDefault() {
            this.prevented = true;
        },
    };
    if (key.length > 1) {
        event.key = key;
    }
    return event;
}

function keys({ selection = false, running = true } = {}) {
    const seen = { typed: "", copies: 0 };
    const handler = terminalKeyHandler({
        hasSelection: () => selection,
        copySelection: () => {
            seen.copies += 1;
        },
        type: (text) => {
            seen.typed += text;
        },
        programRunning: () => running,
    });
    // Each key: whether the widget handles it, and whether the browser's own
    // action was prevented.
    const press = (...names) =>
        names.map((name) => {
            const event = typeof name === "string" ? keydown(name) : name;
            const widget = handler(event);
            return `${widget ? "widget" : "browser"}${event.prevented ? " prevented" : ""}`;
        });
    return { press, seen };
}

const cases = [
    { name: "Tab goes to the program", press: ["Tab", "Shift+Tab"], results: ["widget", "widget"] },
    {
        name: "Escape, then Tab, leaves the terminal, the Escape dropped",
        press: ["Escape", "Tab"],
        results: ["browser prevented", "browser"],
    },
    {
        name: "Escape, Shift, then Shift+Tab, leaves backwards",
        press: ["Escape", "Shift", "Shift+Tab"],
        results: ["browser prevented", "widget", "browser"],
    },
    {
        name: "Escape, then another key, sends the Escape first",
        press: ["Escape", "a", "Tab"],
        results: ["browser prevented", "widget", "widget"],
        typed: "\x1b",
    },
    {
        name: "two Escapes: the first is sent, the second held",
        press: ["Escape", "Escape", "Tab"],
        results: ["browser prevented", "browser prevented", "browser"],
        typed: "\x1b",
    },
    { name: "Ctrl+V and Ctrl+Shift+V paste", press: ["Ctrl+V", "Ctrl+Shift+V"], results: ["browser", "browser"] },
    {
        name: "Shift+Insert pastes and Ctrl+Insert copies, as the browser does",
        press: ["Shift+Insert", "Ctrl+Insert"],
        results: ["browser", "browser"],
    },
    { name: "Ctrl+C without a selection goes to the program", press: ["Ctrl+C"], results: ["widget"] },
    {
        name: "Ctrl+C with a selection copies it",
        selection: true,
        press: ["Ctrl+C"],
        results: ["browser prevented"],
        copies: 1,
    },
    {
        name: "Ctrl+Shift+C copies",
        selection: true,
        press: ["Ctrl+Shift+C"],
        results: ["browser prevented"],
        copies: 1,
    },
    {
        name: "Ctrl and the key of C or V on a Cyrillic layout",
        selection: true,
        press: [keydown("Ctrl+C", { layoutKey: "с" }), keydown("Ctrl+V", { layoutKey: "м" })],
        results: ["browser prevented", "browser"],
        copies: 1,
    },
    { name: "Ctrl+Alt+V is the widget's", press: ["Ctrl+Alt+V"], results: ["widget"] },
    {
        name: "once the program has ended, Tab moves the focus on",
        running: false,
        press: ["Tab"],
        results: ["browser"],
    },
    {
        name: "a keyup is the widget's",
        press: [keydown("Escape", { type: "keyup" }), keydown("Tab", { type: "keyup" })],
        results: ["widget", "widget"],
    },
];

test("the keys of the terminal", async (t) => {
    for (const { name, selection, running, press, results, typed = "", copies = 0 } of cases) {
        await t.test(name, () => {
            const terminalKeys = keys({ selection, running });
            assert.deepEqual(terminalKeys.press(...press), results);
            assert.equal(terminalKeys.seen.typed, typed);
            assert.equal(terminalKeys.seen.copies, copies);
        });
    }
});
