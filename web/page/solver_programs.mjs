// The programs, from their one home, solver/programs.txt, for the page's
// assembly, the tests and the benchmarks: programCoordinates holds, by each
// program's name and in the file's order, the coordinates of a point in its
// problem; programNames the names alone; programsFile is the file's URL.
import fs from "node:fs";

export const programsFile = new URL("../../solver/programs.txt", import.meta.url);

export const programCoordinates = Object.fromEntries(
    fs
        .readFileSync(programsFile, "utf8")
        .split("\n")
        .filter((line) => line.trim() !== "" && !line.startsWith("#"))
        .map((line) => {
            const [name, coordinates] = line.split(" ");
            return [name, Number(coordinates)];
        }),
);
export const programNames = Object.keys(programCoordinates);
