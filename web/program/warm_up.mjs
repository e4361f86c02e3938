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

// The heaps' points, as the program reads them: the coordinates, as many as
// a point of the program has, then the weight; and the start, at the lighter
// heap.
const heavierCoordinates = ["4", "7", "1"];
const pointsPerHeap = 50;
const heavierWeight = "5.03";
const lighterWeight = "5";

// The standard input of the warm-up of a program whose points have
// `coordinates` coordinates, line by line, ending with the Enter that ends
// the program.
function warmUpSession(coordinates) {
    const heavierPoint = heavierCoordinates.slice(0, coordinates);
    const lighterPoint = Array(coordinates).fill("0");
    const lines = [
        String(2 * pointsPerHeap),
        ...Array(pointsPerHeap)
            .fill([...heavierPoint, heavierWeight])
            .flat(),
        ...Array(pointsPerHeap)
            .fill([...lighterPoint, lighterWeight])
            .flat(),
        ...lighterPoint,
        "",
    ];
    return lines.map((line) => `${line}\n`).join("");
}

const ignored = () => {};

// Runs the warm-up in a worker of `workerUrl`, given the compiled `module`
// of a program whose points have `coordinates` coordinates; nothing is heard
// of it.
export function warmUp({ workerUrl, module, coordinates }) {
    new WorkerRun({
        workerUrl,
        module,
        file: new Blob([warmUpSession(coordinates)]),
        onWritten: ignored,
        onWaiting: ignored,
        onEnded: ignored,
        onFailed: ignored,
    });
}
