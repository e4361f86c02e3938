// The finished runs of a page that can still be saved: the newest few, so
// that a run started by mistake leaves the one before it within reach, and
// which of them are saved, so that the page asks before it is left with a
// run that is not.

// How many finished runs are kept.
export const keptRunCount = 5;

// A finished run: {number, status (null after a fault), ending (the text
// shown), transcript (the pieces of the program's bytes), session (the
// pieces of the bytes shown)}, and `saved`, set once either of its bytes
// has been offered as a file.
export class RunHistory {
    constructor() {
        this.runs = []; // newest first
    }

    add(run) {
        this.runs.unshift({ ...run, saved: false });
        this.runs.length = Math.min(this.runs.length, keptRunCount);
    }

    find(number) {
        return this.runs.find((run) => run.number === number);
    }

    markSaved(number) {
        this.find(number).saved = true;
    }

    // Whether a run still kept has been saved neither way.
    hasUnsaved() {
        return this.runs.some((run) => !run.saved);
    }
}
