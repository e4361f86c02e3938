// The page's terminal: the widget (xterm.js) filling its container, its
// columns and rows worked out again whenever the container's size changes,
// with the keys of terminal_keys.mjs, and with every way text reaches it
// handed to `onInput`: typed keys, pastes, and text that comes without key
// events (an input method, an on-screen keyboard, dictation).
import { terminalKeyHandler } from "./terminal_keys.mjs";

// The lines kept above the screen for scrolling back.
const scrollbackLines = 5000;

// Terminal: xterm.js's constructor; FitAddon: its fit addon's.
// container: the element the terminal fills; describedBy: the id of the
// text that says what the keys do.
// onInput(text): text for the program, as the terminal's keys send it.
// programRunning(): whether a program reads the terminal.
export function openTerminal({ Terminal, FitAddon, container, describedBy, onInput, programRunning }) {
    const terminal = new Terminal({
        screenReaderMode: true,
        scrollback: scrollbackLines,
        fontFamily: "monospace",
    });
    const fitAddon = new FitAddon();
    terminal.loadAddon(fitAddon);
    terminal.open(container);
    fitAddon.fit();
    new ResizeObserver(() => fitAddon.fit()).observe(container);

    const textarea = terminal.textarea;
    textarea.setAttribute("aria-describedby", describedBy);
    terminal.onData(onInput);
    terminal.attachCustomKeyEventHandler(
        terminalKeyHandler({
            hasSelection: () => terminal.hasSelection(),
            copySelection: () => document.execCommand("copy"),
            type: onInput,
            programRunning,
        }),
    );
    // The widget takes a paste's text from the event; the browser's own
    // insertion into the widget's hidden text box, which for a large paste
    // holds the whole text and keeps the page busy, is cancelled.
    container.addEventListener("paste", (event) => event.preventDefault(), { capture: true });
    // Text inserted with no key pressed: the widget leaves it to a screen
    // reader in its screen-reader mode, so it is handed on here. Text that
    // a key inserts the widget has sent already.
    let keyDown = false;
    textarea.addEventListener("keydown", () => (keyDown = true), { capture: true });
    textarea.addEventListener("keyup", () => (keyDown = false), { capture: true });
    textarea.addEventListener("blur", () => (keyDown = false));
    textarea.addEventListener("input", (event) => {
        if (!keyDown && event.inputType === "insertText" && event.data) {
            onInput(event.data);
        }
    });
    return terminal;
}
