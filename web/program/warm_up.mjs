// A short solve that the page runs once its program is compiled, in a worker
// of its own, its output discarded, so that the user's first long solve runs
// in optimised code. Both browsers' engines run a WebAssembly function first
// as their quick compiler made it, and compile it again, optimised, once it
// has run for a while; the first solve to the iteration cap after the page
// loaded ran the quick code until then, beside the optimising compiler's
// work. The optimised code is the compiled module's, and every worker that
// is handed the module runs it.
//
// The problem: 100 points in two heaps, one a little heavier, and the start
// on the lighter one, from where the iteration creeps to the heavier in
// about 3000 iterations, a few milliseconds.
import { WorkerRun } from "./worker_run.mjs";

// The heaps' points, as the program reads them: the coordinates, then the
// weight; and the start, at the lighter heap.
const heavierPoint = { planar_solver: ["4", "7"], spatial_solver: ["4", "7", "1"] };
const lighterPoint = { planar_solver: ["0", "0"], spatial_solver: ["0", "0", "0"] };
const pointsPerHeap = 50;
const heavierWeight = "5.03";
const lighterWeight = "5";

// The standard input of `program`'s warm-up, line by line, ending with the
// Enter that ends the program.
export function warmUpSession(program) {
    const lines = [
        String(2 * pointsPerHeap),
        ...Array(pointsPerHeap)
            .fill([...heavierPoint[program], heavierWeight])
            .flat(),
        ...Array(pointsPerHeap)
            .fill([...lighterPoint[program], lighterWeight])
            .flat(),
        ...lighterPoint[program],
        "",
    ];
    return lines.map((line) => `${line}\n`).join("");
}

const ignored = () => {};

// Runs `program`'s warm-up in a worker of `workerUrl`, given the compiled
// `module`; nothing is heard of it.
export function warmUp({ workerUrl, module, program }) {
    new WorkerRun({
        workerUrl,
        module,
        file: new Blob([warmUpSession(program)]),
        onWritten: ignored,
        onWaiting: ignored,
        onEnded: ignored,
        onFailed: ignored,
    });
}
