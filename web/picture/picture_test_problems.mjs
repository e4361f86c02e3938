// Problems whose pictures the tests look at, each as the lines a person
// types (a count, then each value on its own line), with what the programs
// print for it where a test needs that.

// A small generator of the same numbers on every run (a linear congruential
// one, as in C's rand), from 0 up to 1.
function numbersFrom(seed) {
    let state = seed;
    return () => {
        state = (state * 1103515245 + 12345) % 2147483648;
        return state / 2147483648;
    };
}

// 100 demand points spread over a square of 100 by 100, one decimal each,
// weights from 1 to 9: the Weber point lies among the discs, where a label
// beside it has little room.
const hundredPoints = (() => {
    const next = numbersFrom(7);
    const lines = ["100"];
    for (let i = 0; i < 100; ++i) {
        lines.push(String(Math.round(next() * 1000) / 10), String(Math.round(next() * 1000) / 10));
        lines.push(String(1 + Math.floor(next() * 9)));
    }
    return lines;
})();

// The demand points typed in a problem's lines, and its start point, null
// before it is typed.
export function typedProblem(lines) {
    const values = lines.filter((line) => line !== "").map(Number);
    const count = Math.min(values[0], Math.floor((values.length - 1) / 3));
    const demandPoints = Array.from({ length: count }, (_, index) => ({
        number: index + 1,
        x: values[1 + 3 * index],
        y: values[2 + 3 * index],
        weight: values[3 + 3 * index],
    }));
    const start = 1 + 3 * count;
    const startPoint = values.length > start + 1 ? { x: values[start], y: values[start + 1] } : null;
    return { demandPoints, startPoint };
}

// The problem record as the picture keeps it, from a problem's typed lines,
// the iterates after the start point, and what the run has printed.
export function problemRecord(
    lines,
    { iterates = [], ending = null, solutionLine = null, report = "", runEnding = null, dimension = 2 } = {},
) {
    const { demandPoints, startPoint } = typedProblem(lines);
    const path = startPoint === null ? [] : [startPoint, ...iterates];
    const last = path[path.length - 1];
    return {
        dimension,
        demandPoints,
        startPoint,
        iterates: { x: path.map((point) => point.x), y: path.map((point) => point.y) },
        solveEnding:
            ending === null
                ? null
                : { iterationCount: ending.iterationCount ?? path.length, cycleLength: 0, ...last, ...ending },
        solutionLine,
        report,
        runEnding,
    };
}

// The mean of the points by weight, near where the first iterate from far
// away lands.
function meanByWeight(points) {
    const total = points.reduce((sum, point) => sum + point.weight, 0);
    const mean = (coordinate) => points.reduce((sum, point) => sum + point[coordinate] * point.weight, 0) / total;
    return { x: mean("x"), y: mean("y") };
}

// `count` iterates creeping along the segment from the origin to `to`.
function creeping(to, count) {
    return Array.from({ length: count }, (_, index) => ({
        x: (to.x * (index + 1)) / count,
        y: (to.y * (index + 1)) / count,
    }));
}

// Each problem's lines, the solve's ending and the solution as the program
// reports them, and the iterates after the start point as near as the
// picture needs them: the last is the solution, and with the start point
// they are as many as the program's iterations.
export const pictureProblems = {
    // Started in the middle: "Problem converged in 27 iterations.", on an
    // iterate that repeats an earlier one.
    hundredPoints: {
        lines: [...hundredPoints, "50", "50", ""],
        ending: "settled_cycle",
        solution: { x: 57.20012, y: 50.206481 },
        iterates: [...Array(25).fill({ x: 57.2, y: 50.2 }), { x: 57.20012, y: 50.206481 }],
    },
    // The same points started far away: the path comes in from the lower
    // right, across the points, to the same solution.
    farStart: {
        lines: [...hundredPoints, "5000", "-3000", ""],
        ending: "settled_cycle",
        solution: { x: 57.20012, y: 50.206481 },
        iterates: [
            meanByWeight(typedProblem(hundredPoints).demandPoints),
            ...Array(25).fill({ x: 57.20012, y: 50.206481 }),
        ],
    },
    // 100 points on a segment of Weber points, 50 at each end, started on
    // one end: the iteration creeps along the segment up to its cap of
    // 100000 iterations, and ends a few hundredths from where it started.
    iterationCap: {
        lines: [
            "100",
            ...Array(50).fill(["4", "7", "5"]).flat(),
            ...Array(50).fill(["0", "0", "5"]).flat(),
            "0",
            "0",
            "",
        ],
        ending: "iteration_cap",
        solution: { x: 0.01570144, y: 0.02747748 },
        iterates: creeping({ x: 0.01570144, y: 0.02747748 }, 99999),
    },
};

// The problem record of one of `pictureProblems` as its run ends normally,
// its solution printed.
export function endedProblemRecord(name) {
    const { lines, ending, solution, iterates } = pictureProblems[name];
    return problemRecord(lines, {
        iterates,
        ending: { ending },
        solutionLine: printedSolution(solution),
        runEnding: { status: 0 },
    });
}

// The solution line as the planar program prints it, for a solution whose
// coordinates have 8 decimals and a field each of 12 characters.
export function printedSolution({ x, y }) {
    return [x, y].map((value) => value.toFixed(8).padStart(12)).join(",");
}
