// What the picture draws, and where: the solution's label inside the frame
// and clear of the marks, the legend naming only what can be seen, a path too
// short to see said in words, the printed solution on the picture when its
// mark is not drawn, and each ending of a run in the heading.
//   node --test web/picture/picture_drawing_unit_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { pictureDrawing, pictureFontSize } from "./picture_drawing.mjs";
import { endedProblemRecord, pictureProblems, problemRecord } from "./picture_test_problems.mjs";

// Texts of 0.6 font sizes a character, as the picture estimates them.
const measureAt = (size) => (text) => text.length * 0.6 * pictureFontSize(size);

const square = (at, size) => ({ left: at.x - size, top: at.y - size, width: 2 * size, height: 2 * size });
const overlap = (first, second) =>
    first.left < second.left + second.width &&
    second.left < first.left + first.width &&
    first.top < second.top + second.height &&
    second.top < first.top + first.height;
function coversDisc(rectangle, disc) {
    const nearestX = Math.min(Math.max(disc.x, rectangle.left), rectangle.left + rectangle.width);
    const nearestY = Math.min(Math.max(disc.y, rectangle.top), rectangle.top + rectangle.height);
    return Math.hypot(nearestX - disc.x, nearestY - disc.y) < disc.radius;
}

describe("the solution's label", () => {
    for (const name of Object.keys(pictureProblems)) {
        for (const side of [320, 600]) {
            test(`${name}, ${side} pixels: inside the frame by a margin, clear of the marks`, () => {
                const size = { width: side, height: side };
                const measure = measureAt(size);
                const drawing = pictureDrawing(endedProblemRecord(name), size, measure);
                const { frame, label, marks, markerSize, pointers, axisNames, discs } = drawing.plot;
                assert.ok(label !== null);
                const box = {
                    left: label.left,
                    top: label.top,
                    width: Math.max(...label.lines.map(measure)),
                    height: label.lines.length * drawing.lineHeight,
                };
                // The label is the printed line, in one piece.
                const { x, y } = pictureProblems[name].solution;
                assert.deepEqual(label.lines, [`(${x.toFixed(8)}, ${y.toFixed(8)})`]);
                const margin = drawing.fontSize / 2;
                assert.ok(box.left >= frame.left + margin && box.top >= frame.top + margin, JSON.stringify(box));
                assert.ok(box.left + box.width <= frame.left + frame.width - margin, JSON.stringify(box));
                assert.ok(box.top + box.height <= frame.top + frame.height - margin, JSON.stringify(box));
                for (const mark of marks) {
                    assert.ok(!overlap(box, square(mark.at, markerSize)), `${mark.kind} under the label`);
                }
                for (const other of [...pointers, ...axisNames]) {
                    assert.ok(!overlap(box, other.box), `${JSON.stringify(other)} under the label`);
                }
                // Over no more discs than the usual place, upper right of
                // the mark, which covers 9 of them at 320 pixels and 7 at 600
                // in the 100-point problem, 9 and 6 with the far start, and
                // the 50 on the start point at 600 at the cap.
                const weber = marks.find((mark) => mark.kind !== "start-point").at;
                const gap = markerSize + drawing.fontSize / 3;
                const upperRight = { ...box, left: weber.x + gap, top: weber.y - gap - box.height };
                const covered = discs.filter((disc) => coversDisc(box, disc)).length;
                assert.ok(covered <= 5, `${covered} discs covered`);
                assert.ok(covered <= discs.filter((disc) => coversDisc(upperRight, disc)).length);
                // A label away from its mark has a line from the mark's edge
                // to the label's nearest point.
                const nearest = {
                    x: Math.min(Math.max(weber.x, box.left), box.left + box.width),
                    y: Math.min(Math.max(weber.y, box.top), box.top + box.height),
                };
                const away = Math.max(Math.abs(nearest.x - weber.x), Math.abs(nearest.y - weber.y));
                if (away > gap + drawing.lineHeight / 2) {
                    assert.deepEqual(label.leader.to, nearest);
                    const reach = Math.max(
                        Math.abs(label.leader.from.x - weber.x),
                        Math.abs(label.leader.from.y - weber.y),
                    );
                    assert.ok(reach > markerSize && reach < gap, String(reach));
                } else {
                    assert.equal(label.leader, null);
                }
            });
        }
    }
});

describe("what can be seen, and what is said instead", () => {
    const size = { width: 376, height: 376 };
    const cases = [
        {
            name: "the 100-point problem: everything in view",
            problem: endedProblemRecord("hundredPoints"),
            legend: ["demand-point", "start-point", "iterate-path", "weber-point"],
            notes: [],
        },
        {
            name: "the far start: pointed to, not in the legend",
            problem: endedProblemRecord("farStart"),
            legend: ["demand-point", "iterate-path", "weber-point"],
            notes: ["start point off the picture, about 5810 away, near (5000, -3000)"],
        },
        {
            name: "the iteration's cap: a path too short to see",
            problem: endedProblemRecord("iterationCap"),
            legend: ["demand-point", "start-point", "last-iterate"],
            notes: ["The 100000 iterates span 0.027: too little to see at this scale."],
        },
        {
            name: "a start point on the solution: one point",
            problem: problemRecord(["2", "0", "0", "1", "2", "0", "1", "1", "0", ""], {
                iterates: [{ x: 1, y: 0 }],
                ending: { ending: "converged" },
                solutionLine: "  1.00000000,  0.00000000",
            }),
            legend: ["demand-point", "start-point", "weber-point"],
            notes: ["The 2 iterates are one point."],
        },
        {
            name: "a wide cycle far away: its printed line in a note",
            problem: problemRecord(["4", "8", "0", "-2", "3", "0", "1", "9", "5", "0", "8", "5", "1", "0", "0", ""], {
                iterates: [
                    { x: -3, y: 3 },
                    { x: -7200.6, y: 7208.6 },
                    { x: -7200.4, y: 7208.6 },
                ],
                ending: { ending: "unsettled_cycle", cycleLength: 2 },
                solutionLine: "************,************",
            }),
            legend: ["demand-point", "demand-point weightless", "start-point", "iterate-path"],
            notes: [
                "2 cycle points off the picture, about 10200 away, near (-7200, 7200)",
                "The program printed (************, ************).",
            ],
        },
        {
            name: "a solution that is not a number: its printed line in a note",
            problem: problemRecord(["1", "1", "2", "0", "0", "0", ""], {
                iterates: [{ x: NaN, y: NaN }],
                ending: { ending: "converged" },
                solutionLine: "        -NaN,        -NaN",
            }),
            legend: ["demand-point weightless", "start-point"],
            notes: ["The program printed (-NaN, -NaN)."],
        },
    ];
    for (const { name, problem, legend, notes } of cases) {
        test(name, () => {
            const drawing = pictureDrawing(problem, size, measureAt(size));
            assert.deepEqual(
                drawing.legend.rows.flatMap((row) => row.entries.map((entry) => entry.symbol)),
                legend,
            );
            const noteTexts = notes.map((_, index) =>
                drawing.notes.lines
                    .filter((line) => line.note === index)
                    .map((line) => line.text)
                    .join(" "),
            );
            assert.deepEqual(noteTexts, notes);
            assert.equal(drawing.notes.lines.length > 0 ? drawing.notes.lines.at(-1).note + 1 : 0, notes.length);
            // A note's line never holds part of a place.
            for (const line of drawing.notes.lines) {
                assert.equal(line.text.includes("("), line.text.includes(")"), line.text);
            }
            for (const note of notes.slice(0, -1)) {
                assert.ok(drawing.textAlternative.includes(note.replace(/^./, (first) => first.toUpperCase())));
            }
        });
    }
});

test("a label wider than the frame is a note instead", () => {
    // The spatial program's line of three fields too wide for them, in a
    // picture of 360 pixels: 42 characters of 7.2 pixels, wider than the
    // plot, not than the notes.
    const size = { width: 360, height: 360 };
    const problem = problemRecord(["2", "1", "2", "1", "-1", "0", "2", "2", "1", ""], {
        iterates: [{ x: 0.5, y: 1 }],
        ending: { ending: "converged" },
        solutionLine: "************,************,************",
        dimension: 3,
    });
    const drawing = pictureDrawing(problem, size, measureAt(size));
    assert.equal(drawing.plot.label, null);
    assert.deepEqual(
        drawing.plot.marks.map((mark) => mark.kind),
        ["start-point", "weber-point"],
    );
    assert.deepEqual(
        drawing.notes.lines.map((line) => line.text),
        ["The program printed", "(************, ************, ************)."],
    );
});

describe("how the run ended, in the heading", () => {
    const size = { width: 376, height: 376 };
    const report = "? FORTRAN Runtime Error:\n? Attempt to read past end of file\n? READ(UNIT=*,...\n";
    const threePoints = ["3", "0", "0", "1", "4", "0", "1", "2", "3", "1"];
    const cases = [
        {
            name: "running, the points read",
            problem: problemRecord(threePoints),
            state: "problem",
            lines: ["3 demand points read."],
        },
        {
            name: "stopped by Ctrl+C while the points are read",
            problem: problemRecord(threePoints, { runEnding: { status: 130 } }),
            state: "problem",
            lines: ["3 demand points read.", "Stopped by Ctrl+C: exit status 130."],
        },
        {
            name: "stopped by Ctrl+C during the solve",
            problem: problemRecord([...threePoints, "9", "9"], {
                iterates: Array.from({ length: 5233 }, (_, index) => ({ x: 9 - index / 1000, y: 9 - index / 1000 })),
                runEnding: { status: 130 },
            }),
            state: "problem",
            lines: [
                "3 demand points read.",
                "Stopped by Ctrl+C during the solve (5234 iterates drawn): exit status 130.",
            ],
        },
        {
            name: "the input ended: the program's report",
            problem: problemRecord(threePoints, { report, runEnding: { status: 255 } }),
            state: "problem",
            lines: [
                "3 demand points read.",
                'The program reported "Attempt to read past end of file": exit status 255.',
            ],
        },
        {
            name: "the input ended after the solve",
            problem: problemRecord([...threePoints, "1", "1"], {
                iterates: [{ x: 2, y: 1 }],
                ending: { ending: "converged", iterationCount: 2 },
                solutionLine: "  2.00000000,  1.00000000",
                report,
                runEnding: { status: 255 },
            }),
            state: "ended",
            lines: [
                "Problem converged in 2 iterations.",
                'The program reported "Attempt to read past end of file": exit status 255.',
            ],
        },
        {
            name: "the normal end after the cap",
            problem: endedProblemRecord("iterationCap"),
            state: "ended",
            lines: [
                "Problem did not converge in 100000 iterations.",
                "The iteration stopped at its limit of 100000 iterations.",
                "The program ended: exit status 0.",
            ],
        },
        {
            name: "the input ended before a point: the empty picture says so",
            problem: problemRecord(["3"], { report, runEnding: { status: 255 } }),
            state: "empty",
            lines: [
                'The program reported "Attempt to read past end of file": exit status 255.',
                "No demand point was read.",
            ],
        },
        {
            name: "a program that failed",
            problem: problemRecord(["3"], { runEnding: { status: null, fault: "RuntimeError: unreachable" } }),
            state: "empty",
            lines: ["The program failed: RuntimeError: unreachable", "No demand point was read."],
        },
    ];
    for (const { name, problem, state, lines } of cases) {
        test(name, () => {
            const drawing = pictureDrawing(problem, size, measureAt(size));
            assert.equal(drawing.state, state);
            assert.equal(drawing.exitStatus, problem.runEnding?.status ?? "");
            assert.deepEqual(
                drawing.texts.map((text) => text.lines.join(" ")),
                lines,
            );
            for (const line of lines.filter((line) => !line.startsWith("No demand point"))) {
                assert.ok(drawing.textAlternative.includes(line), drawing.textAlternative);
            }
        });
    }
});
