// The bytes on their way to the terminal widget's screen, in the order
// shown, as a terminal's output queue holds them. No more than
// `inFlightLimit` bytes are handed to the widget before it has parsed them;
// the rest wait here, so that a program that writes faster than the screen
// draws leaves no backlog in the widget that would go on showing long after
// the program stopped. What waits here can be discarded, as Linux discards
// the output not yet sent to the terminal when Ctrl+C interrupts a program.
//
// Lines that would scroll out of the terminal's scrollback before anyone
// could see them are not handed on. A long solve prints a line at every
// iteration, a hundred thousand lines, of which the widget keeps the last few
// thousand; parsing the others, only to scroll them away, held the page's
// thread longer than the solve took. A piece of whole lines of plain text,
// from the start of a row to a carriage return and a line feed, leaves the
// cursor at the start of a row whether it is parsed or not; when the line
// feeds that wait after it are enough to take the cursor down the screen and
// then scroll every row the widget keeps out of it (the rows and the
// scrollback, once more than the rows), nothing that the piece, or any row
// before it, put on the screen stays, and it is left out. Should Ctrl+C
// discard those line feeds after the piece has gone, the screen ends as if
// the interrupt had come just before it.

// The widget parses the pieces it is given for a while and then lets the
// page draw: the smaller the pieces, the sooner after that while it stops,
// and the less the page's frames wait, even for lines of a blank each, which
// scroll the screen one by one.
export const inFlightLimit = 1 << 10;

const lineFeed = 0x0a;
const carriageReturn = 0x0d;

// Bytes that only write a character or move the cursor within its row: the
// printable ASCII characters, a tab and a backspace. Any other control byte,
// such as the escape of a sequence, or a byte of a multibyte character may
// change what the widget shows beyond the row.
function plainByte(byte) {
    return (byte >= 0x20 && byte < 0x7f) || byte === 0x09 || byte === 0x08;
}

// The end of the piece that starts at `start`: after the last line feed
// within the limit, or at the limit if there is none.
function pieceEnd(bytes, start) {
    const limit = Math.min(bytes.length, start + inFlightLimit);
    if (limit === bytes.length) {
        return limit;
    }
    const lastLineFeed = bytes.lastIndexOf(lineFeed, limit - 1);
    return lastLineFeed >= start ? lastLineFeed + 1 : limit;
}

export class ScreenOutput {
    // write(bytes, parsed): the widget's write, which calls `parsed` once it
    // has parsed the bytes. size(): the widget's {rows, scrollback}, the rows
    // of its screen and those it keeps above them.
    constructor(write, size) {
        this.write = write;
        this.size = size;
        this.inFlight = 0; // bytes handed to the widget and not yet parsed
        this.discard();
    }

    // Shows the bytes after all shown before, in pieces of the limit at
    // most, cut after a line feed where there is one; `shown()`, if given, is
    // called once the widget has parsed them, or they have been left out.
    show(bytes, shown) {
        for (let start = 0, end; start < bytes.length; start = end) {
            end = pieceEnd(bytes, start);
            this.queue(bytes.subarray(start, end), end === bytes.length ? shown : undefined);
        }
        if (bytes.length === 0) {
            this.queue(bytes, shown);
        }
        this.leaveOutScrolledLines();
        this.handOn();
    }

    queue(bytes, shown) {
        let lineFeeds = 0;
        let plain = true;
        for (let i = 0; i < bytes.length; ++i) {
            const byte = bytes[i];
            if (byte === lineFeed) {
                lineFeeds += 1;
            } else if (byte !== carriageReturn && !plainByte(byte)) {
                plain = false;
            }
        }
        const endsLine = bytes.length >= 2 && bytes.at(-1) === lineFeed && bytes.at(-2) === carriageReturn;
        // Nothing, or whole lines from the start of a row.
        const wholeLines = bytes.length === 0 || (plain && endsLine && this.queuedEndsLine);
        if (bytes.length > 0) {
            this.queuedEndsLine = endsLine;
        }
        this.waiting.push({ bytes, shown, lineFeeds, wholeLines });
        this.waitingLineFeeds += lineFeeds;
    }

    // Leaves out each piece of whole lines that waits while the line feeds
    // that wait after it would take every row it writes out of the widget; it
    // keeps its place in the queue, empty, so that its `shown` is called in
    // its order. The pieces before `undecided` are kept or left out for good;
    // the first with too few line feeds after it is followed by pieces with
    // fewer still.
    leaveOutScrolledLines() {
        const { rows, scrollback } = this.size();
        const lineFeedsThatClear = 2 * rows + scrollback;
        while (this.undecided < this.waiting.length) {
            const piece = this.waiting[this.undecided];
            const after = this.waitingLineFeeds - this.keptLineFeeds - piece.lineFeeds;
            if (after < lineFeedsThatClear) {
                return;
            }
            if (piece.wholeLines) {
                this.waitingLineFeeds -= piece.lineFeeds;
                piece.bytes = piece.bytes.subarray(0, 0);
                piece.lineFeeds = 0;
            } else {
                this.keptLineFeeds += piece.lineFeeds;
            }
            this.undecided += 1;
        }
    }

    // Drops what waits; what the widget has already taken still shows.
    discard() {
        this.waiting = []; // {bytes, shown, lineFeeds, wholeLines} not yet handed to the widget
        this.waitingLineFeeds = 0;
        this.undecided = 0; // the first piece that waits and is neither kept for good nor left out
        this.keptLineFeeds = 0; // of the pieces before it, kept
        this.queuedEndsLine = false; // whether the last byte queued ends a line with CR LF
    }

    handOn() {
        while (this.waiting.length > 0 && this.inFlight < inFlightLimit) {
            const { bytes, shown, lineFeeds } = this.waiting.shift();
            this.waitingLineFeeds -= lineFeeds;
            if (this.undecided > 0) {
                this.undecided -= 1;
                this.keptLineFeeds -= lineFeeds;
            }
            this.inFlight += bytes.length;
            this.write(bytes, () => {
                this.inFlight -= bytes.length;
                shown?.();
                this.handOn();
            });
        }
    }
}
