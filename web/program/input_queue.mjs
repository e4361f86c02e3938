// The standard input of a program run from the terminal: the lines that the
// line discipline completed and the program has not read yet, as a Linux
// terminal keeps them, each in the pieces it was handed over in. A read
// delivers at most one piece, and at most the capacity asked for; what is
// left of the piece waits for the next read. A read that finds nothing waits
// for the next piece.
export class InputQueue {
    constructor() {
        this.lines = []; // bytes not yet read: pieces of lines, or of what Ctrl+D ended
        this.waitingRead = null; // {capacity, resolve} of a read that found no input
    }

    // Adds a piece of a completed line; no bytes are the end of input.
    push(bytes) {
        this.lines.push(bytes);
        if (this.waitingRead !== null) {
            const { capacity, resolve } = this.waitingRead;
            this.waitingRead = null;
            resolve(this.take(capacity));
        }
    }

    // The next bytes of input, at most `capacity`, at most one piece; no bytes
    // at the end of input. Returns them at once if input is waiting,
    // otherwise a promise of them.
    read(capacity) {
        if (this.lines.length > 0) {
            return this.take(capacity);
        }
        return new Promise((resolve) => {
            this.waitingRead = { capacity, resolve };
        });
    }

    take(capacity) {
        const first = this.lines[0];
        if (first.length <= capacity) {
            this.lines.shift();
            return first;
        }
        this.lines[0] = first.subarray(capacity);
        return first.subarray(0, capacity);
    }
}
