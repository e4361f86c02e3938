// Random sessions for the pages' tests, the same from the same seed: the
// lines a person might type into either program, with values separated and
// followed by blanks, tabs and commas, some lines longer than a terminal is
// wide (and than one read of the program), some values null, and now and
// then a value that ends the run with an error report.
import { programCoordinates } from "../page/solver_programs.mjs";

// A small generator of 32-bit random numbers (mulberry32): the same seed
// gives the same sessions on every machine.
export function randomNumbers(seed) {
    let state = seed >>> 0;
    return () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let mixed = state;
        mixed = Math.imul(mixed ^ (mixed >>> 15), mixed | 1);
        mixed ^= mixed + Math.imul(mixed ^ (mixed >>> 7), mixed | 61);
        return ((mixed ^ (mixed >>> 14)) >>> 0) / 2 ** 32;
    };
}

// The runs of blanks before a value on a long line: wider than the
// terminal of a window of ordinary size, at times longer than the 256 bytes
// of one read of the program.
const fewestLeadingBlanks = 100;
const mostLeadingBlanks = 260;

function pick(random, choices) {
    return choices[Math.floor(random() * choices.length)];
}

function number(random) {
    const whole = Math.floor(random() * 21) - 10;
    return pick(random, [
        String(whole),
        `${whole}.${Math.floor(random() * 100)}`,
        `${whole}e${Math.floor(random() * 3)}`,
        `+.${Math.floor(random() * 10)}`,
    ]);
}

// A line that holds `value`, dressed as a person might type it.
function valueLine(random, value) {
    const blanks = () => pick(random, ["", " ", "  ", "\t", " \t "]);
    return pick(random, [
        () => value,
        () => `${blanks()}${value}${blanks()}`,
        () => `${value},${blanks()}${number(random)}`,
        () => `${value}\t${number(random)}`,
        () => `${value} , ${number(random)}`,
        () =>
            " ".repeat(fewestLeadingBlanks + Math.floor(random() * (mostLeadingBlanks - fewestLeadingBlanks))) + value,
        () => `\t\t${value}`,
    ])();
}

// The lines of one session of `program`: a count of 1 to 3 points, their
// coordinates and weights, the start point and the final Enter, or, one
// session in eight, a value with an illegal character that ends the run.
export function randomSession(random, program) {
    const coordinates = programCoordinates[program];
    const count = 1 + Math.floor(random() * 3);
    const lines = [valueLine(random, String(count))];
    for (let point = 0; point < count; ++point) {
        for (let coordinate = 0; coordinate < coordinates; ++coordinate) {
            lines.push(valueLine(random, number(random)));
        }
        lines.push(valueLine(random, String(1 + Math.floor(random() * 9))));
    }
    if (random() < 1 / 8) {
        lines.push(valueLine(random, `${number(random)}x`));
        return lines;
    }
    if (coordinates === 3) {
        const separator = () => pick(random, [" ", "\t", ",", " , ", "\t,"]);
        lines.push(`${number(random)}${separator()}${number(random)}${separator()}${number(random)}`);
    } else {
        lines.push(valueLine(random, number(random)), valueLine(random, number(random)));
    }
    lines.push("");
    return lines;
}
