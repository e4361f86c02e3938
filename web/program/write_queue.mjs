// The program's writes on their way from the worker to the page, in the order
// written, consecutive writes to one stream joined into one entry:
//   {stream: "output" or "error", bytes: Uint8Array}
// A long solve writes a short line at every iteration; each write's bytes are
// copied into the entry's buffer, which grows by doubling, so that a write
// costs that copy and no object of its own.

// The room an entry starts with, in bytes: a few lines.
const initialCapacity = 256;

// Writes of at most this many bytes are copied byte by byte: a short line
// costs a few stores that way, where a view of it for the typed arrays' own
// copy cost more than the copy.
const longestCopiedByByte = 64;

function copyBytes(from, start, count, to, at) {
    if (count <= longestCopiedByByte) {
        for (let i = 0; i < count; ++i) {
            to[at + i] = from[start + i];
        }
    } else {
        to.set(from.subarray(start, start + count), at);
    }
}

export class WriteQueue {
    constructor() {
        this.entries = []; // {stream, buffer, length}
    }

    get empty() {
        return this.entries.length === 0;
    }

    // Keeps a copy of bytes[start] to bytes[end - 1], written to `stream`
    // after all kept before.
    add(stream, bytes, start = 0, end = bytes.length) {
        const count = end - start;
        let last = this.entries[this.entries.length - 1];
        if (last?.stream !== stream) {
            last = { stream, buffer: new Uint8Array(Math.max(initialCapacity, count)), length: 0 };
            this.entries.push(last);
        }
        const length = last.length + count;
        if (length > last.buffer.length) {
            const buffer = new Uint8Array(Math.max(2 * last.buffer.length, length));
            buffer.set(last.buffer.subarray(0, last.length));
            last.buffer = buffer;
        }
        copyBytes(bytes, start, count, last.buffer, last.length);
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
