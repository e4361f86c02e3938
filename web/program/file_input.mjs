// Standard input from a file chosen on the page, as `program < file` reads
// one: a read returns at once what is left of the piece read last, or waits
// for the next piece.

// The piece of the file read from disk at a time; the program's reads, of a
// few hundred bytes each, are served from it without waiting.
const fileReadSize = 1 << 20;

// The read function of standard input from `file` (a File or Blob).
export function fileInput(file) {
    let offset = 0; // of the next piece in the file
    let piece = new Uint8Array(0);
    let used = 0; // bytes of the piece already read
    const take = (capacity) => {
        const bytes = piece.subarray(used, used + capacity);
        used += bytes.length;
        return bytes;
    };
    return (capacity) => {
        if (used < piece.length || offset >= file.size) {
            return take(capacity);
        }
        const end = Math.min(file.size, offset + fileReadSize);
        return file
            .slice(offset, end)
            .arrayBuffer()
            .then((bytes) => {
                piece = new Uint8Array(bytes);
                used = 0;
                offset = end;
                return take(capacity);
            });
    };
}
