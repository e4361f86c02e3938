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
// Every other event travels as it was observed. The coordinates are kept in
// typed arrays from the start, which grow by doubling: an iteration costs
// three stores, a batch of them three copies.

// The iterates an entry has room for at first.
const initialCapacity = 1024;

const coordinateNames = ["x", "y", "z"];

export class ObservationQueue {
    constructor() {
        this.entries = [];
        this.iterations = null; // the entry the next iteration joins, with its count
    }

    get empty() {
        return this.entries.length === 0;
    }

    add(event) {
        if (event.kind === "iteration") {
            this.addIteration(event.iteration, event.x, event.y, event.z);
        } else {
            this.iterations = null;
            this.entries.push(event);
        }
    }

    // An iteration event, given as its values.
    addIteration(iteration, x, y, z) {
        const iterations = this.roomForIterations(iteration, 1);
        const count = iterations.count;
        iterations.x[count] = x;
        iterations.y[count] = y;
        iterations.z[count] = z;
        iterations.count = count + 1;
    }

    // The iteration events of iterations `first`, first + 1, ..., given as
    // the arrays of their iterates' coordinates.
    addIterations(first, x, y, z) {
        const iterations = this.roomForIterations(first, x.length);
        iterations.x.set(x, iterations.count);
        iterations.y.set(y, iterations.count);
        iterations.z.set(z, iterations.count);
        iterations.count += x.length;
    }

    // The entry that iterations from `first` on join, with room for `count`
    // more.
    roomForIterations(first, count) {
        let iterations = this.iterations;
        if (iterations === null) {
            iterations = this.iterations = { kind: "iterations", first, count: 0 };
            for (const name of coordinateNames) {
                iterations[name] = new Float32Array(Math.max(initialCapacity, count));
            }
            this.entries.push(iterations);
        }
        const needed = iterations.count + count;
        if (needed > iterations.x.length) {
            for (const name of coordinateNames) {
                const grown = new Float32Array(Math.max(2 * iterations.x.length, needed));
                grown.set(iterations[name]);
                iterations[name] = grown;
            }
        }
        return iterations;
    }

    // Takes every entry that waits: the entries, in order, and the buffers
    // that a message can transfer with them.
    take() {
        const entries = this.entries.map((entry) =>
            entry.kind === "iterations"
                ? {
                      kind: "iterations",
                      first: entry.first,
                      x: entry.x.slice(0, entry.count),
                      y: entry.y.slice(0, entry.count),
                      z: entry.z.slice(0, entry.count),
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
