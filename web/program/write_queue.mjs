// The program's writes on their way from the worker to the page, in the order
// written, consecutive writes to one stream joined into one entry:
//   {stream: "output" or "error", bytes: Uint8Array}
// A long solve writes a short line at every iteration; each write's bytes are
// copied into the entry's buffer, which grows by doubling, so that a write
// costs that copy and no object of its own.

// The room an entry starts with, in bytes: a few lines.
const initialCapacity = 256;

export class WriteQueue {
    constructor() {
        this.entries = []; // {stream, buffer, length}
    }

    get empty() {
        return this.entries.length === 0;
    }

    // Keeps a copy of `bytes`, written to `stream` after all kept before.
    add(stream, bytes) {
        let last = this.entries[this.entries.length - 1];
        if (last?.stream !== stream) {
            last = { stream, buffer: new Uint8Array(Math.max(initialCapacity, bytes.length)), length: 0 };
            this.entries.push(last);
        }
        const length = last.length + bytes.length;
        if (length > last.buffer.length) {
            const buffer = new Uint8Array(Math.max(2 * last.buffer.length, length));
            buffer.set(last.buffer.subarray(0, last.length));
            last.buffer = buffer;
        }
        last.buffer.set(bytes, last.length);
        last.length = length;
    }

    // Takes every entry that waits: the entries, in order, each with its bytes
    // alone in their buffer, and those buffers, which a message can transfer.
    take() {
        const entries = this.entries.map(({ stream, buffer, length }) => ({ stream, bytes: buffer.slice(0, length) }));
        this.entries = [];
        return { entries, buffers: entries.map((entry) => entry.bytes.buffer) };
    }
}
