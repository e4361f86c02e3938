// The program's observations (the observe events of solver_program.mjs) on
// their way from the worker to the page, in the order observed. A long solve
// observes many thousand iterations a second, and a message of as many
// objects holds the page's thread for a long while as it arrives; so the
// iterations observed one after the other travel as one entry, their
// iterates' coordinates in typed arrays, which a message hands over rather
// than copies:
//   {kind: "iterations", first, x, y, z}   first: the number of the first
//                                          iteration; x, y, z: Float32Arrays
//                                          of the iterates' coordinates, the
//                                          singles as the program passed them
// Every other event travels as it was observed.
export class ObservationQueue {
    constructor() {
        this.entries = [];
        this.iterations = null; // the entry the next iteration joins, its coordinates in arrays
    }

    get empty() {
        return this.entries.length === 0;
    }

    add(event) {
        if (event.kind !== "iteration") {
            this.iterations = null;
            this.entries.push(event);
            return;
        }
        if (this.iterations === null) {
            this.iterations = { kind: "iterations", first: event.iteration, x: [], y: [], z: [] };
            this.entries.push(this.iterations);
        }
        this.iterations.x.push(event.x);
        this.iterations.y.push(event.y);
        this.iterations.z.push(event.z);
    }

    // Takes every entry that waits: the entries, in order, and the buffers
    // that a message can transfer with them.
    take() {
        const entries = this.entries.map((entry) =>
            entry.kind === "iterations"
                ? {
                      ...entry,
                      x: Float32Array.from(entry.x),
                      y: Float32Array.from(entry.y),
                      z: Float32Array.from(entry.z),
                  }
                : entry,
        );
        this.entries = [];
        this.iterations = null;
        const buffers = entries.flatMap((entry) =>
            entry.kind === "iterations" ? [entry.x.buffer, entry.y.buffer, entry.z.buffer] : [],
        );
        return { entries, buffers };
    }
}
