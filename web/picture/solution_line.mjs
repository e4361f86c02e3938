// The solution line of a run, found in the program's standard output as the
// program writes it: the line after the solution heading, as printed, without
// its line end. The picture writes it beside the solution's mark, so that
// the label is the program's own text whatever the value: the digits as the
// program rounds them, "-NaN", or asterisks for a value too wide for its
// field.

import { concatenateBytes } from "../program/byte_concatenation.mjs";

const lineFeed = 0x0a;
const carriageReturn = 0x0d;

export class SolutionLineFinder {
    // heading: the line the program prints before its solution line, as
    // printed, without its line end.
    constructor(heading) {
        this.heading = heading;
        this.lineStart = []; // the pieces of the line not yet ended
        this.afterHeading = false;
        this.done = false;
    }

    // Takes the next bytes of standard output; returns the solution line if
    // they end it, else null. Only the heading's line is ever decoded before
    // it: the output of a long solve is many thousand short lines.
    take(bytes) {
        let start = 0;
        while (!this.done) {
            const end = bytes.indexOf(lineFeed, start);
            if (end === -1) {
                this.lineStart.push(bytes.subarray(start));
                return null;
            }
            // A line shorter than the heading, begun in these bytes, is
            // passed over without a view of its own.
            if (!this.afterHeading && this.lineStart.length === 0 && end - start < this.heading.length) {
                start = end + 1;
                continue;
            }
            const line = this.endedLine(bytes.subarray(start, end));
            start = end + 1;
            if (this.afterHeading) {
                this.done = true;
                return decoded(line);
            }
            this.afterHeading = line.length === this.heading.length && decoded(line) === this.heading;
        }
        return null;
    }

    // The line's bytes up to `end`, the pieces before it included, without
    // its carriage return.
    endedLine(end) {
        const line = this.lineStart.length === 0 ? end : concatenateBytes([...this.lineStart, end]);
        this.lineStart = [];
        return line.at(-1) === carriageReturn ? line.subarray(0, -1) : line;
    }
}

// The program's bytes are single characters (Latin-1).
function decoded(bytes) {
    return String.fromCharCode(...bytes);
}
