// The programs, from their one home, solver/programs.txt: programCoordinates
// holds, by each program's name and in the file's order, the coordinates of
// a point in its problem; programNames the names alone.
import fs from "node:fs";

const programsFile = new URL("../../solver/programs.txt", import.meta.url);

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
