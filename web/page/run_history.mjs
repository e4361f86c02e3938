// The finished runs of a page that can still be saved: the newest few, so
// that a run started by mistake leaves the one before it within reach.

// How many finished runs are kept.
export const keptRunCount = 5;

// A finished run: {number, status (null after a fault), ending (the text
// shown), transcript (the pieces of the program's bytes), session (the
// pieces of the bytes shown)}.
export class RunHistory {
    constructor() {
        this.runs = []; // newest first
    }

    add(run) {
        this.runs.unshift(run);
        this.runs.length = Math.min(this.runs.length, keptRunCount);
    }

    find(number) {
        return this.runs.find((run) => run.number === number);
    }
}
