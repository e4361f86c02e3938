// The line discipline of a Linux terminal (the kernel's n_tty with the
// settings of `stty sane`, in canonical mode), between the terminal widget of
// a page and a program:
//
//   - a typed character is echoed and joins the line being edited; a tab is
//     echoed as a tab, any other control character as ^X (^? for DEL);
//   - Backspace (DEL) erases the last character of the line and its echo,
//     Ctrl+W the last word, Ctrl+U the whole line;
//   - Enter (CR, which the terminal turns into LF) or LF ends the line: the
//     program reads it with an LF at its end, and the echo moves to a new line;
//   - Ctrl+D on an empty line is the end of input: the program's read delivers
//     no bytes. Ctrl+D after some characters hands them to the program without
//     an LF;
//   - Ctrl+C discards the line being edited and the output not yet shown,
//     echoes ^C and interrupts the program;
//   - what the program writes is shown with every LF as CR LF (onlcr), so that
//     a line that ends in LF alone still leaves the next at the left margin.
//
// Like Linux, the discipline counts the column of the cursor from every byte
// it shows, echoes and the program's output alike, without knowing the
// terminal's width: erasing a tab backs up to the column where the tab began.
//
// A pasted block arrives as one piece of text and is taken character by
// character, so that each of its lines reaches the program as a line of its
// own.
//
// Linux keeps at most 4095 characters of a line; this discipline keeps any
// length, so that a line too long for the program's memory gives the
// program's own report. Only the first `echoLimit` characters of a line are
// echoed, so that a pasted line of a few hundred megabytes does not bury the
// page in a screen update that never ends.

// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const controlCharacters = /[\x00-\x1f\x7f]/g;
const wordCharacter = /^[A-Za-z0-9_]$/;
// JavaScript keeps the subject of the last successful match (RegExp.input) of
// a page; a match on an empty text lets go of a pasted text of any size.
const emptyText = /^$/;
const encoder = new TextEncoder();

export const defaultEchoLimit = 8192;

// The distance between tab stops, as Linux counts columns.
const tabWidth = 8;

const lineFeed = 0x0a;
const carriageReturn = 0x0d;

// What a control character does in canonical mode; others join the line.
const controlAction = new Map([
    ["\r", "endLine"],
    ["\n", "endLine"],
    ["\x7f", "erase"],
    ["\x17", "eraseWord"],
    ["\x15", "killLine"],
    ["\x04", "endOfFile"],
    ["\x03", "interrupt"],
]);

function isControl(character) {
    const code = character.charCodeAt(0);
    return code < 0x20 || code === 0x7f;
}

// A character as the echo shows it: a tab as itself, another control
// character as ^@ to ^_, or ^? for DEL.
function echoed(character) {
    if (character === "\t" || !isControl(character)) {
        return character;
    }
    const code = character.charCodeAt(0);
    return "^" + (code === 0x7f ? "?" : String.fromCharCode(code + 0x40));
}

// The columns a character's echo takes on a line without tabs.
function echoWidth(character) {
    return isControl(character) ? 2 : 1;
}

function isLowSurrogate(code) {
    return code >= 0xdc00 && code <= 0xdfff;
}

// The bytes shown for the program's output: a CR before every LF. The loops
// here and in show index the bytes: a long solve writes hundreds of
// kilobytes, and Chromium's reduce called its function for each byte.
function withCarriageReturns(bytes) {
    let lineFeeds = 0;
    for (let i = 0; i < bytes.length; ++i) {
        lineFeeds += bytes[i] === lineFeed ? 1 : 0;
    }
    if (lineFeeds === 0) {
        return bytes;
    }
    const shown = new Uint8Array(bytes.length + lineFeeds);
    let position = 0;
    for (let i = 0; i < bytes.length; ++i) {
        const byte = bytes[i];
        if (byte === lineFeed) {
            shown[position++] = carriageReturn;
        }
        shown[position++] = byte;
    }
    return shown;
}

export class TerminalLineDiscipline {
    // display(bytes): writes to the terminal's screen.
    // deliver(pieces): hands a completed line, or what Ctrl+D ends, to the
    //   program's standard input, in pieces of bytes; no pieces are the end
    //   of input.
    // discardOutput(): drops what was displayed and does not show yet.
    // interrupt(): called on Ctrl+C, after the line and the output waiting
    //   are discarded and ^C is echoed.
    constructor({ display, deliver, discardOutput, interrupt, echoLimit = defaultEchoLimit }) {
        this.display = display;
        this.deliver = deliver;
        this.discardOutput = discardOutput;
        this.interrupt = interrupt;
        this.echoLimit = echoLimit;
        this.editedPieces = []; // the line being edited, in pieces of text
        this.editedLength = 0; // its length in UTF-16 code units
        this.column = 0; // of the cursor, counted from the last CR or LF shown
        this.lineStartColumn = 0; // where the echo of the line being edited began
    }

    // Takes characters typed or pasted into the terminal. Those after a
    // Ctrl+C in the same piece go with the program it interrupts.
    receive(text) {
        controlCharacters.lastIndex = 0;
        let start = 0;
        let interrupted = false;
        for (let match; !interrupted && (match = controlCharacters.exec(text)) !== null;) {
            this.append(text.slice(start, match.index));
            start = match.index + 1;
            interrupted = this.control(match[0]) === "interrupt";
        }
        if (!interrupted) {
            this.append(text.slice(start));
        }
        emptyText.exec("");
    }

    // Shows what the program writes to standard output or error.
    write(bytes) {
        this.show(withCarriageReturns(bytes));
    }

    // Hands the bytes to the screen and follows the cursor's column through
    // them as Linux does: a CR or LF goes back to the first column, a tab to
    // the next tab stop, a backspace one column back; other control bytes and
    // the continuation bytes of UTF-8 take no column.
    show(bytes) {
        for (let i = 0; i < bytes.length; ++i) {
            const byte = bytes[i];
            if (byte === carriageReturn || byte === lineFeed) {
                this.column = 0;
                this.lineStartColumn = 0;
            } else if (byte === 0x09) {
                this.column += tabWidth - (this.column % tabWidth);
            } else if (byte === 0x08) {
                this.column = Math.max(0, this.column - 1);
            } else if (byte >= 0x20 && byte !== 0x7f && (byte & 0xc0) !== 0x80) {
                this.column += 1;
            }
        }
        this.display(bytes);
    }

    // Echoes typed text; a newline shows as CR LF, as the output does.
    echo(text) {
        this.show(withCarriageReturns(encoder.encode(text)));
    }

    // Echoes text that joins the line, up to the echo limit.
    echoJoining(text) {
        const echoedLength = Math.max(0, Math.min(text.length, this.echoLimit - this.editedLength));
        if (echoedLength === 0) {
            return;
        }
        if (this.editedLength === 0) {
            this.lineStartColumn = this.column;
        }
        this.echo(Array.from(text.slice(0, echoedLength), echoed).join(""));
    }

    append(text) {
        if (text.length === 0) {
            return;
        }
        this.echoJoining(text);
        this.editedPieces.push(text);
        this.editedLength += text.length;
    }

    // Does what a control character asks; returns the action's name.
    control(character) {
        const action = controlAction.get(character);
        switch (action) {
            case "endLine":
                this.echo("\n");
                this.completeLine("\n");
                break;
            case "erase":
                this.eraseCharacter();
                break;
            case "eraseWord":
                this.eraseWord();
                break;
            case "killLine":
                while (this.editedLength > 0) {
                    this.eraseCharacter();
                }
                break;
            case "endOfFile":
                this.completeLine(""); // the line as it is, or the end of input if empty
                break;
            case "interrupt":
                this.discardLine();
                this.discardOutput();
                this.echo("^C");
                this.interrupt();
                break;
            default:
                this.append(character);
        }
        return action;
    }

    // The last character of the edited line (both halves of a surrogate pair).
    lastCharacter() {
        const last = this.editedPieces[this.editedPieces.length - 1];
        const length = last.length >= 2 && isLowSurrogate(last.charCodeAt(last.length - 1)) ? 2 : 1;
        return last.slice(last.length - length);
    }

    // Removes the last character of the edited line and erases its echo, if
    // it was echoed.
    eraseCharacter() {
        if (this.editedLength === 0) {
            return;
        }
        const character = this.lastCharacter();
        const pieces = this.editedPieces;
        const last = pieces[pieces.length - 1];
        if (last.length === character.length) {
            pieces.pop();
        } else {
            pieces[pieces.length - 1] = last.slice(0, last.length - character.length);
        }
        this.editedLength -= character.length;
        if (this.editedLength >= this.echoLimit) {
            return;
        }
        if (character === "\t") {
            this.echo("\b".repeat(this.tabEraseColumns()));
        } else {
            this.echo("\b \b".repeat(echoWidth(character)));
        }
    }

    // The columns back to where an erased tab began: the tab filled up to a
    // tab stop from the end of what was echoed before it, counted from the
    // tab before that or from the column where the line began.
    tabEraseColumns() {
        let columns = 0;
        let afterTab = false;
        const text = this.editedPieces.join("");
        for (let index = text.length - 1; index >= 0; --index) {
            const character = text[index];
            if (character === "\t") {
                afterTab = true;
                break;
            }
            if (!isLowSurrogate(character.charCodeAt(0))) {
                columns += echoWidth(character);
            }
        }
        if (!afterTab) {
            columns += this.lineStartColumn;
        }
        return Math.min(tabWidth - (columns % tabWidth), this.column);
    }

    // Erases back over the characters that are not letters, digits or "_",
    // then over those that are, as Linux's word erase does.
    eraseWord() {
        let seenWordCharacter = false;
        while (this.editedLength > 0) {
            const isWordCharacter = wordCharacter.test(this.lastCharacter());
            if (!isWordCharacter && seenWordCharacter) {
                return;
            }
            seenWordCharacter ||= isWordCharacter;
            this.eraseCharacter();
        }
    }

    // Hands the edited line, followed by `ending`, to the program, in the
    // pieces it was typed or pasted in: a pasted line of any size is encoded
    // as it came, never copied into one text first.
    completeLine(ending) {
        const pieces = [...this.editedPieces, ending].filter((text) => text.length > 0);
        this.discardLine();
        this.deliver(pieces.map((text) => encoder.encode(text)));
    }

    discardLine() {
        this.editedPieces = [];
        this.editedLength = 0;
    }
}
