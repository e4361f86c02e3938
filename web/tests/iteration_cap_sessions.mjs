// Sessions of each program that solve a problem of 100 points up to the
// iteration cap of 100000 iterations: the points on a segment of Weber
// points, half at each end, and the start on one end, from where the
// iteration creeps along the segment. The planar program prints a line at
// every iteration, the spatial one does not.
const pointsAtTheCap = {
    planar_solver: ["100", ...Array(50).fill("4\n7\n5"), ...Array(50).fill("0\n0\n5"), "0", "0", ""],
    spatial_solver: ["100", ...Array(50).fill("4\n7\n1\n5"), ...Array(50).fill("0\n0\n0\n5"), "0", "0", "0", ""],
};

// The standard input of `program`'s session, line by line.
export function iterationCapSession(program) {
    return pointsAtTheCap[program].map((lines) => `${lines}\n`).join("");
}
