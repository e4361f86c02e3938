// What the keys typed into the page's terminal do, beyond what the terminal
// widget makes of them, so that they act as in the terminal emulators people
// use every day:
//
//   Tab                    a tab, to the program (the widget's own), as
//                          Shift+Tab is ESC [ Z; once the program has ended,
//                          Tab moves the focus on, as on any page
//   Escape, then Tab       leaves the terminal for the page's controls (Shift+Tab:
//                          backwards); the Escape is dropped. Escape followed by
//                          any other key reaches the program before that key
//   Ctrl+V, Ctrl+Shift+V,  paste: the browser's own paste, which the widget
//   Shift+Insert           takes from the clipboard
//   Ctrl+C                 with text selected, copies it and leaves the program
//                          running; without, goes to the program, which stops
//   Ctrl+Shift+C,          copy the selected text
//   Ctrl+Insert
//
// The widget asks the handler about every key event; false leaves the event
// to the browser, and the widget does nothing with it.

// The letter of a key with Ctrl, from its character, or from the key's place
// on the keyboard where the layout's characters are not Latin letters.
function letter(event) {
    if (/^[a-z]$/i.test(event.key)) {
        return event.key.toLowerCase();
    }
    return /^Key[A-Z]$/.test(event.code) ? event.code.slice(3).toLowerCase() : "";
}

const modifierKeys = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock"]);

// What a keydown asks for, or "terminal" for the widget's own handling.
function keyAction(event) {
    const control = event.ctrlKey && !event.altKey && !event.metaKey;
    const key = letter(event);
    if (control && key === "v") {
        return "paste";
    }
    if (control && key === "c") {
        return event.shiftKey ? "copy" : "copyOrInterrupt";
    }
    if (event.key === "Insert" && event.ctrlKey !== event.shiftKey) {
        return "browser"; // the browser's copy (Ctrl) or paste (Shift)
    }
    if (event.key === "Escape" && !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey) {
        return "escape";
    }
    if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) {
        return "tab";
    }
    return "terminal";
}

// The handler for the widget's attachCustomKeyEventHandler.
//   hasSelection(): whether text of the terminal is selected;
//   copySelection(): puts it on the clipboard;
//   type(text): hands text to the program's input as if the widget sent it;
//   programRunning(): whether a program reads the terminal.
export function terminalKeyHandler({ hasSelection, copySelection, type, programRunning }) {
    let escapeHeld = false; // an Escape that waits to see whether Tab follows
    return (event) => {
        if (event.type !== "keydown" || modifierKeys.has(event.key)) {
            return true;
        }
        const action = keyAction(event);
        const escapeBefore = escapeHeld;
        escapeHeld = false;
        if (action === "tab" && (escapeBefore || !programRunning())) {
            return false; // the browser moves the focus
        }
        if (escapeBefore) {
            type("\x1b");
        }
        switch (action) {
            case "escape":
                escapeHeld = true;
                event.preventDefault();
                return false;
            case "paste":
            case "browser":
                return false;
            case "copyOrInterrupt":
                if (!hasSelection()) {
                    return true;
                }
                copySelection();
                event.preventDefault();
                return false;
            case "copy":
                copySelection();
                event.preventDefault();
                return false;
            default:
                return true;
        }
    };
}
