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

export const pictureProblems = {
    // Started in the middle: planar_solver prints "Problem converged in 27
    // iterations." and the solution below.
    hundredPoints: {
        lines: [...hundredPoints, "50", "50", ""],
        solution: { x: 57.20012, y: 50.206481 },
    },
    // The same points started far away: the path comes in from the lower
    // right, across the points, to the same solution.
    farStart: {
        lines: [...hundredPoints, "5000", "-3000", ""],
        solution: { x: 57.20012, y: 50.206481 },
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
        solution: { x: 0.01570144, y: 0.02747748 },
    },
};
