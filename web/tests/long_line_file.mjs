// A data file of one line longer than the browser programs' memory, for the
// tests that feed it to a program: `megabytes` MiB of the digit 7, then a line
// feed. Written a mebibyte at a time, so that the test itself never holds it.
import fs from "node:fs";
import path from "node:path";

export function writeLongLineFile(directory, megabytes) {
    const filePath = path.join(directory, "long-line.txt");
    const file = fs.openSync(filePath, "w");
    const piece = Buffer.alloc(1 << 20, "7");
    for (let i = 0; i < megabytes; ++i) {
        fs.writeSync(file, piece);
    }
    fs.writeSync(file, "\n");
    fs.closeSync(file);
    return filePath;
}
