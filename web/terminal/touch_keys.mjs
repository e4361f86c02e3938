// The keys that a terminal needs and an on-screen keyboard lacks, as a row
// of buttons for a touch screen. Each types into the terminal what the key
// types, through the widget's input, as the key's own text reaches the
// program; a press leaves the focus in the terminal, so that the on-screen
// keyboard stays up.

// name: what a screen reader says; label: what the button shows; text: what
// the key types. Escape is typed at once, as the Escape key is when another
// key follows it; Ctrl+C stops the program (a touch screen copies with its
// own selection).
export const touchKeys = [
    { name: "Tab", label: "Tab", text: "\t" },
    { name: "Escape", label: "Esc", text: "\x1b" },
    { name: "Ctrl+C", label: "Ctrl+C", text: "\x03" },
    { name: "Ctrl+D", label: "Ctrl+D", text: "\x04" },
];

// A press of the control, by a finger or a mouse, leaves the focus where it
// is: the browser gives a control the focus on the press, and the click that
// follows still comes.
export function pressLeavesFocus(control) {
    control.addEventListener("mousedown", (event) => event.preventDefault());
}

// Puts the keys at the start of `row`; `terminal` is the widget.
export function addTouchKeys(row, terminal) {
    const document = row.ownerDocument;
    const buttons = touchKeys.map(({ name, label, text }) => {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = label;
        if (name !== label) {
            button.setAttribute("aria-label", name);
        }
        pressLeavesFocus(button);
        button.addEventListener("click", () => {
            terminal.input(text, true);
            terminal.focus(); // after a key of the keyboard chose the button
        });
        return button;
    });
    row.prepend(...buttons);
}
