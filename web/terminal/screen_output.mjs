// The bytes on their way to the terminal widget's screen, in the order
// shown, as a terminal's output queue holds them. No more than
// `inFlightLimit` bytes are handed to the widget before it has parsed them;
// the rest wait here, so that a program that writes faster than the screen
// draws leaves no backlog in the widget that would go on showing long after
// the program stopped. What waits here can be discarded, as Linux discards
// the output not yet sent to the terminal when Ctrl+C interrupts a program.

// The widget parses this much in a few milliseconds, even as lines of a blank
// each, which scroll the screen one by one.
export const inFlightLimit = 1 << 12;

export class ScreenOutput {
    // write(bytes, parsed): the widget's write, which calls `parsed` once it
    // has parsed the bytes.
    constructor(write) {
        this.write = write;
        this.waiting = []; // {bytes, shown} not yet handed to the widget
        this.inFlight = 0; // bytes handed to the widget and not yet parsed
    }

    // Shows the bytes after all shown before, in pieces of the limit at
    // most; `shown()`, if given, is called once the widget has parsed them.
    show(bytes, shown) {
        for (let start = 0; start < bytes.length; start += inFlightLimit) {
            const end = Math.min(bytes.length, start + inFlightLimit);
            this.waiting.push({ bytes: bytes.subarray(start, end), shown: end === bytes.length ? shown : undefined });
        }
        this.handOn();
    }

    // Drops what waits; what the widget has already taken still shows.
    discard() {
        this.waiting = [];
    }

    handOn() {
        while (this.waiting.length > 0 && this.inFlight < inFlightLimit) {
            const { bytes, shown } = this.waiting.shift();
            this.inFlight += bytes.length;
            this.write(bytes, () => {
                this.inFlight -= bytes.length;
                shown?.();
                this.handOn();
            });
        }
    }
}
