// The line discipline of a Linux terminal in canonical mode, between the
// terminal widget of a page and the standard input of a program:
//
//   - a typed character is echoed and joins the line being edited;
//   - Backspace erases the last character of that line, Ctrl+U the whole line;
//   - Enter (CR, or LF) ends the line: the program reads it with an LF at its
//     end, and the echo moves to a new line;
//   - Ctrl+D on an empty line is the end of input: that read delivers no
//     bytes. Ctrl+D after some characters hands them to the program without an
//     LF, as Linux does;
//   - Ctrl+C discards all input not yet read, echoes ^C and interrupts the
//     program;
//   - any other control character joins the line and is echoed as ^X.
//
// A pasted block arrives as one piece of text and is taken character by
// character, so that each of its lines reaches the program as a line of its
// own. A read delivers at most one line, and at most the capacity asked for;
// what is left of the line waits for the next read.
//
// Linux keeps at most 4095 characters of a line; this discipline keeps any
// length, so that a line too long for the program's memory gives the
// program's own report. Only the first `echoLimit` characters of a line are
// echoed, so that a pasted line of a few hundred megabytes does not bury the
// page in a screen update that never ends.

const controlCharacters = /[\x00-\x1f\x7f]/g;
const encoder = new TextEncoder();

export const defaultEchoLimit = 8192;

// What a control character does in canonical mode; others join the line.
const controlAction = new Map([
    ["\r", "endLine"],
    ["\n", "endLine"],
    ["\x7f", "erase"],
    ["\b", "erase"],
    ["\x15", "killLine"],
    ["\x04", "endOfFile"],
    ["\x03", "interrupt"],
]);

function isControl(character) {
    const code = character.charCodeAt(0);
    return code < 0x20 || code === 0x7f;
}

// A control character as Linux echoes it: ^@ to ^_, and ^? for DEL.
function controlEcho(character) {
    const code = character.charCodeAt(0);
    return "^" + (code === 0x7f ? "?" : String.fromCharCode(code + 0x40));
}

export class TerminalLineDiscipline {
    // echo(text): writes to the terminal's screen.
    // interrupt(): called on Ctrl+C, after the input is discarded.
    constructor({ echo, interrupt, echoLimit = defaultEchoLimit }) {
        this.echo = echo;
        this.interrupt = interrupt;
        this.echoLimit = echoLimit;
        this.editedPieces = [];  // the line being edited, in pieces of text
        this.editedLength = 0;  // its length in UTF-16 code units
        this.completedInput = [];  // bytes not yet read: whole lines, or an empty end of input
        this.waitingRead = null;  // {capacity, resolve, reject} of a read that found no input
    }

    // Takes characters typed or pasted into the terminal.
    receive(text) {
        controlCharacters.lastIndex = 0;
        let start = 0;
        for (let match; (match = controlCharacters.exec(text)) !== null; ) {
            this.append(text.slice(start, match.index));
            start = match.index + 1;
            this.control(match[0]);
        }
        this.append(text.slice(start));
    }

    // A read of standard input: the next bytes of input, at most `capacity`,
    // at most one line; no bytes at the end of input. Returns them at once if
    // input is waiting, otherwise a promise of them.
    read(capacity) {
        if (this.completedInput.length > 0) {
            return this.takeInput(capacity);
        }
        return new Promise((resolve, reject) => {
            this.waitingRead = { capacity, resolve, reject };
        });
    }

    // Ends a read that waits, with `reason` as its rejection; forgets the
    // input not yet read. For a program stopped by the page.
    abandon(reason) {
        this.discardInput();
        const waitingRead = this.waitingRead;
        this.waitingRead = null;
        waitingRead?.reject(reason);
    }

    // True when the edited line is empty and no input waits.
    hasNoInput() {
        return this.editedLength === 0 && this.completedInput.length === 0;
    }

    append(text) {
        if (text.length === 0) {
            return;
        }
        const echoedLength = Math.max(0, Math.min(text.length, this.echoLimit - this.editedLength));
        if (echoedLength > 0) {
            this.echo(text.slice(0, echoedLength));
        }
        this.editedPieces.push(text);
        this.editedLength += text.length;
    }

    control(character) {
        switch (controlAction.get(character)) {
            case "endLine":
                this.echo("\r\n");
                this.completeLine("\n");
                break;
            case "erase":
                this.eraseCharacter();
                break;
            case "killLine":
                while (this.editedLength > 0) {
                    this.eraseCharacter();
                }
                break;
            case "endOfFile":
                this.completeLine("");  // the line as it is, or the end of input if empty
                break;
            case "interrupt":
                this.echo("^C");
                this.discardInput();
                this.interrupt();
                break;
            default:
                if (this.editedLength < this.echoLimit) {
                    this.echo(controlEcho(character));
                }
                this.editedPieces.push(character);
                this.editedLength += 1;
        }
    }

    // Removes the last character of the edited line (both halves of a
    // surrogate pair) and erases its echo, if it was echoed.
    eraseCharacter() {
        const pieces = this.editedPieces;
        if (pieces.length === 0) {
            return;
        }
        const last = pieces[pieces.length - 1];
        const lastCode = last.charCodeAt(last.length - 1);
        const isLowSurrogate = lastCode >= 0xdc00 && lastCode <= 0xdfff && last.length >= 2;
        const characterLength = isLowSurrogate ? 2 : 1;
        const character = last.slice(last.length - characterLength);
        if (last.length === characterLength) {
            pieces.pop();
        } else {
            pieces[pieces.length - 1] = last.slice(0, last.length - characterLength);
        }
        this.editedLength -= characterLength;
        if (this.editedLength < this.echoLimit) {
            this.echo(isControl(character) ? "\b \b\b \b" : "\b \b");
        }
    }

    // Hands the edited line, followed by `ending`, to the program's reads.
    completeLine(ending) {
        const line = this.editedPieces.join("") + ending;
        this.editedPieces = [];
        this.editedLength = 0;
        this.completedInput.push(encoder.encode(line));
        if (this.waitingRead !== null) {
            const { capacity, resolve } = this.waitingRead;
            this.waitingRead = null;
            resolve(this.takeInput(capacity));
        }
    }

    // The next read's bytes from the completed input: up to the end of the
    // first line waiting, at most `capacity` of them.
    takeInput(capacity) {
        const first = this.completedInput[0];
        if (first.length <= capacity) {
            this.completedInput.shift();
            return first;
        }
        this.completedInput[0] = first.subarray(capacity);
        return first.subarray(0, capacity);
    }

    discardInput() {
        this.editedPieces = [];
        this.editedLength = 0;
        this.completedInput = [];
    }
}
