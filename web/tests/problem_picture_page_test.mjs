// The picture of the problem on the two pages, in headless Chromium and
// Firefox: what it draws against the singles the program stores and the
// solution line and words the Linux program prints on the same input, its
// axes against the picture's geometry (every tick with its number), each
// ending's mark, heading and legend, the solution's label inside the frame
// and clear of the marks, the demand points kept readable when the iterates
// fly far, the hint while it is empty, each ending of a run (Ctrl+C, the end
// of the input, the normal end), one drawing at its size from the load on,
// and its text's size and place in a narrow and a wide window.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/problem_picture_page_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { axisTicks, farFactor, stepAtLeast, stepValue } from "../picture/picture_geometry.mjs";
import { pictureProblems } from "../picture/picture_test_problems.mjs";
import * as driver from "./solver_page_driver.mjs";
import { programCoordinates, programNames } from "../page/solver_programs.mjs";

// The demand points and the start point as the program stores them: the
// singles nearest to the typed values.
function storedProblem(program, lines) {
    const values = lines
        .flatMap((line) => line.split(" "))
        .filter((value) => value !== "")
        .map(Number);
    const coordinates = programCoordinates[program];
    const count = values[0];
    const single = (index) => Math.fround(values[index]);
    const demandPoints = Array.from({ length: count }, (_, index) => {
        const first = 1 + index * (coordinates + 1);
        return {
            number: index + 1,
            x: single(first),
            y: single(first + 1),
            weight: single(first + coordinates),
        };
    });
    const start = 1 + count * (coordinates + 1);
    return { demandPoints, startPoint: { x: single(start), y: single(start + 1) } };
}

// What the Linux program prints of its ending: the report's words with its
// blanks closed up, and the solution line's fields without their blanks.
function printedEnding(transcript) {
    const [, report, line] = /\r\n (Problem .* iterations\.)\r\n [^\r]*\r\n([^\r]*)\r\n/.exec(transcript);
    const fields = line.split(",").map((field) => field.trim());
    return {
        report: report.replace(/ +/g, " "),
        iterations: Number(/in +(\d+) iterations/.exec(report)[1]),
        fields,
        solution: `(${fields.join(", ")})`,
    };
}

// The mark of the ending stands at the solution printed: each coordinate
// printed as a number within the rounding of what the program prints, 8
// decimals but never more than 7 significant digits.
function assertMarkAtSolution(mark, printed) {
    [mark.x, mark.y].forEach((coordinate, index) => {
        const value = Number(printed.fields[index]);
        if (Number.isFinite(value)) {
            const rounding = 5e-9 + 5e-7 * Math.abs(value);
            assert.ok(Math.abs(coordinate - value) <= rounding, `${coordinate} printed as ${printed.fields[index]}`);
        }
    });
}

const sessions = [
    { name: "a run that converges", program: "planar_solver", lines: driver.triangle, ending: "converged" },
    {
        name: "a run that ends in a settled cycle, reported as converged",
        program: "planar_solver",
        lines: ["4", "9", "0", "2", "3", "6", "2", "2", "5", "3", "5", "1", "2", "0", "0", ""],
        ending: "settled_cycle",
    },
    {
        name: "a wide cycle, driven far away by a negative weight",
        program: "planar_solver",
        lines: ["4", "8", "0", "-2", "3", "0", "1", "9", "5", "0", "8", "5", "1", "0", "0", ""],
        ending: "unsettled_cycle",
    },
    {
        name: "the iteration's cap, creeping along a segment of Weber points",
        program: "planar_solver",
        lines: ["2", "4", "7", "5", "0", "0", "5", "0", "0", ""],
        ending: "iteration_cap",
    },
    {
        name: "a solution too wide for its field, printed as asterisks",
        program: "planar_solver",
        lines: ["1", "1234.5", "-0.5", "1", "0", "0", ""],
        ending: "converged",
    },
    {
        name: "weights of zero: a solution that is not a number",
        program: "planar_solver",
        lines: ["1", "1", "2", "0", "0", "0", ""],
        ending: "converged",
        check: "notANumber",
        caption: "The solution (-NaN, -NaN) has a coordinate that is not finite: not drawn.",
    },
    {
        name: "a demand point that is not a number",
        program: "planar_solver",
        lines: ["2", "NaN", "0", "1", "1", "1", "1", "0", "0", ""],
        ending: "converged",
        check: "notANumber",
        caption:
            "1 point with a coordinate that is not finite: not drawn. " +
            "The solution (NaN, NaN) has a coordinate that is not finite: not drawn.",
    },
    {
        name: "a spatial run seen from above",
        program: "spatial_solver",
        lines: driver.spatialPair,
        ending: "settled_cycle",
    },
    {
        name: "100 points, started among them: a label among the discs",
        program: "planar_solver",
        lines: pictureProblems.hundredPoints.lines,
        ending: pictureProblems.hundredPoints.ending,
        crowded: true,
    },
    {
        name: "100 points, started far away: the path comes in across them",
        program: "planar_solver",
        lines: pictureProblems.farStart.lines,
        ending: pictureProblems.farStart.ending,
        crowded: true,
    },
    {
        name: "100 points at the iteration's cap",
        program: "planar_solver",
        lines: pictureProblems.iterationCap.lines,
        ending: pictureProblems.iterationCap.ending,
    },
];
const session = (ending, program = "planar_solver") =>
    sessions.find((candidate) => candidate.ending === ending && candidate.program === program);

// Everything the picture shows, read from the page: the SVG's attributes, its
// marks with their data and pixels, its texts, and each text's box on the
// screen.
function readPicture() {
    const svg = document.getElementById("picture");
    const numbers = (element) =>
        Object.fromEntries(
            Object.entries(element.dataset)
                .filter(([name]) => ["number", "x", "y", "weight"].includes(name))
                .map(([name, value]) => [name, Number(value)]),
        );
    const all = (selector) => Array.from(svg.querySelectorAll(selector));
    const box = (element) => {
        const { left, top, right, bottom } = element.getBoundingClientRect();
        return { left, top, right, bottom };
    };
    const frame = svg.querySelector(".plot-frame");
    const [, , viewWidth, viewHeight] = svg.getAttribute("viewBox").split(" ").map(Number);
    const style = getComputedStyle(svg);
    const svgBox = box(svg);
    // A box in the picture's units, which the SVG's own coordinates are.
    const unitBox = (element) => {
        const { x, y, width, height } = element.getBBox();
        return { left: x, top: y, right: x + width, bottom: y + height };
    };
    const union = (boxes) =>
        boxes.length === 0
            ? null
            : {
                  left: Math.min(...boxes.map((one) => one.left)),
                  top: Math.min(...boxes.map((one) => one.top)),
                  right: Math.max(...boxes.map((one) => one.right)),
                  bottom: Math.max(...boxes.map((one) => one.bottom)),
              };
    const notes = [];
    for (const line of all(".far-note")) {
        const index = Number(line.dataset.note);
        notes[index] = notes[index] === undefined ? line.textContent : `${notes[index]} ${line.textContent}`;
    }
    return {
        state: svg.dataset.state,
        ending: svg.dataset.ending,
        exitStatus: svg.dataset.exitStatus,
        fontSize: parseFloat(svg.querySelector(".picture-drawing").getAttribute("font-size")),
        runEnding: all(".run-ending")
            .map((element) => element.textContent)
            .join(" "),
        notes,
        labelBox: union(all(".solution-label").map(unitBox)),
        leader: svg.querySelector(".label-leader") !== null,
        // The marks, arrows and axes' names, each a box in the picture's units.
        markBoxes: all(".plot .start-point, .plot .weber-point, .plot .cycle-point, .plot .last-iterate").map(
            (element) => ({ class: element.getAttribute("class"), box: unitBox(element) }),
        ),
        otherBoxes: all(".far-arrow, .axis-name").map((element) => ({
            class: element.getAttribute("class"),
            box: unitBox(element),
        })),
        frameUnits: frame === null ? null : unitBox(frame),
        viewBox: { width: viewWidth, height: viewHeight },
        contentBox: {
            width: svgBox.right - svgBox.left - parseFloat(style.borderLeftWidth) - parseFloat(style.borderRightWidth),
            height: svgBox.bottom - svgBox.top - parseFloat(style.borderTopWidth) - parseFloat(style.borderBottomWidth),
        },
        svgBox,
        textAlternative: svg.getAttribute("aria-label"),
        headings: Object.fromEntries(
            ["heading", "ending-note", "view-note"].map((name) => [
                name,
                all(`.${name}`)
                    .map((element) => element.textContent)
                    .join(" "),
            ]),
        ),
        hint: all(".hint")
            .map((element) => element.textContent)
            .join(" "),
        frame:
            frame === null
                ? null
                : Object.fromEntries(
                      ["x", "y", "width", "height"].map((name) => [name, Number(frame.getAttribute(name))]),
                  ),
        frameBox: frame === null ? null : box(frame),
        demandPoints: all(".plot .demand-point").map((element) => ({
            ...numbers(element),
            weightless: element.classList.contains("weightless"),
            cx: Number(element.getAttribute("cx")),
            cy: Number(element.getAttribute("cy")),
            r: Number(element.getAttribute("r")),
        })),
        startPoints: all(".plot .start-point").map(numbers),
        marks: all(".plot .weber-point, .plot .cycle-point, .plot .last-iterate").map((element) => ({
            class: element.getAttribute("class"),
            ...numbers(element),
        })),
        pathCount: Number(svg.querySelector(".iterate-path")?.dataset.count ?? 0),
        pathDrawn: (svg.querySelector(".iterate-path")?.getAttribute("d") ?? "") !== "",
        solutionLabel: svg.querySelector(".solution-label")?.textContent ?? null,
        legend: all(".legend-entry").map((element) => ({
            symbol: element.dataset.symbol,
            text: element.textContent,
        })),
        ticks: Object.fromEntries(
            ["x", "y"].map((axis) => [
                axis,
                all(`.${axis}-tick`).map((element) => ({
                    value: Number(element.dataset.value),
                    label: element.querySelector("text")?.textContent ?? null,
                    at: Number(element.querySelector("line").getAttribute(axis === "x" ? "x1" : "y1")),
                })),
            ]),
        ),
        pointers: all(".far-pointer").map((element, index) => ({
            what: element.dataset.what,
            ...numbers(element),
            note: all(`.far-note[data-note="${index}"]`)
                .map((text) => text.textContent)
                .join(" "),
            arrowBox: box(element.querySelector(".far-arrow")),
        })),
        // The boxes of the glyphs' cells, in the picture's units, which the
        // SVG's own coordinates are; a halo's outline is not counted.
        texts: all("text").map((element) => {
            const { x, y, width, height } = element.getBBox();
            return {
                text: element.textContent,
                inPlot: element.classList.contains("solution-label") || element.classList.contains("axis-name"),
                fontSize: parseFloat(getComputedStyle(element).fontSize),
                box: { left: x, top: y, right: x + width, bottom: y + height },
            };
        }),
        caption: document.getElementById("picture-caption").textContent,
    };
}

// Whether the picture shows `state` (any, for null) and the run's
// `exitStatus` ("" while it runs), drawn at the size it has on the page: its
// viewBox the size of its content box.
function drawnAtItsSize(state, exitStatus) {
    const svg = document.getElementById("picture");
    const viewBox = svg.getAttribute("viewBox");
    if (viewBox === null) {
        return false;
    }
    const [, , width, height] = viewBox.split(" ").map(Number);
    const { width: boxWidth, height: boxHeight } = svg.getBoundingClientRect();
    const style = getComputedStyle(svg);
    const borders = (first, second) => parseFloat(style[first]) + parseFloat(style[second]);
    return (
        (state === null || svg.dataset.state === state) &&
        svg.dataset.exitStatus === exitStatus &&
        Math.abs(width - (boxWidth - borders("borderLeftWidth", "borderRightWidth"))) < 1 &&
        Math.abs(height - (boxHeight - borders("borderTopWidth", "borderBottomWidth"))) < 1
    );
}

const overlap = (first, second) =>
    first.left < second.right && second.left < first.right && first.top < second.bottom && second.top < first.bottom;

// The scale and offsets that put the ticks where they are drawn: x at
// a + scale * x, y at b - scale * y, one scale for both.
function tickMapping(ticks) {
    const { x, y } = ticks;
    const scale = (x[x.length - 1].at - x[0].at) / (x[x.length - 1].value - x[0].value);
    const mapping = { scale, a: x[0].at - scale * x[0].value, b: y[0].at + scale * y[0].value };
    const pixelTolerance = 0.02; // pixels are written with two decimals
    for (const tick of x) {
        assert.ok(Math.abs(mapping.a + scale * tick.value - tick.at) < pixelTolerance, JSON.stringify(tick));
    }
    for (const tick of y) {
        assert.ok(Math.abs(mapping.b - scale * tick.value - tick.at) < pixelTolerance, JSON.stringify(tick));
    }
    return mapping;
}

// The ticks of one axis are the geometry's for the range the plot shows:
// multiples of a step of 1, 2 or 5 times a power of ten, one after the
// other, each with its number as the geometry labels it. Every one inside the
// range is drawn but, on the x axis, one at either end whose number would
// reach out of the picture.
function assertTicksOfGeometry(ticks, low, high, slack, endsMayGo) {
    assert.ok(ticks.length >= 2, JSON.stringify(ticks));
    const spacing = ticks[1].value - ticks[0].value;
    const step = stepAtLeast(spacing * (1 - 1e-9));
    assert.ok(Math.abs(stepValue(step) - spacing) <= 1e-9 * spacing, `a step of ${spacing}`);
    const surely = axisTicks(low + slack, high - slack, step);
    const possibly = axisTicks(low - slack, high + slack, step);
    const values = ticks.map((tick) => tick.value);
    for (const tick of endsMayGo ? surely.slice(1, -1) : surely) {
        assert.ok(values.includes(tick.value), `${tick.value} missing from ${values}`);
    }
    const indexes = ticks.map((tick) => possibly.findIndex((candidate) => candidate.value === tick.value));
    ticks.forEach((tick, index) => {
        assert.ok(indexes[index] !== -1, `${tick.value} is not a tick of ${low} to ${high}`);
        assert.equal(tick.label, possibly[indexes[index]].label, `the tick at ${tick.value}`);
        assert.ok(index === 0 || indexes[index] === indexes[index - 1] + 1, `a tick missing before ${tick.value}`);
    });
}

// The axes against the geometry, and the demand points where the axes say.
function assertAxes(picture) {
    const mapping = tickMapping(picture.ticks);
    const { frame } = picture;
    const slack = 0.02 / mapping.scale;
    assertTicksOfGeometry(
        picture.ticks.x,
        (frame.x - mapping.a) / mapping.scale,
        (frame.x + frame.width - mapping.a) / mapping.scale,
        slack,
        true,
    );
    assertTicksOfGeometry(
        picture.ticks.y,
        (mapping.b - frame.y - frame.height) / mapping.scale,
        (mapping.b - frame.y) / mapping.scale,
        slack,
        false,
    );
    for (const point of picture.demandPoints) {
        assert.ok(Math.abs(mapping.a + mapping.scale * point.x - point.cx) < 0.02, JSON.stringify(point));
        assert.ok(Math.abs(mapping.b - mapping.scale * point.y - point.cy) < 0.02, JSON.stringify(point));
    }
}

// The solution's label inside the frame, half a font size from its edges,
// and clear of every mark, arrow and axis's name.
function assertLabelClear(picture) {
    const written = 0.02; // pixels are written with two decimals
    const margin = picture.fontSize / 2 - written;
    const { labelBox: label, frameUnits: frame } = picture;
    assert.ok(label.left >= frame.left + margin && label.top >= frame.top + margin, JSON.stringify({ label, frame }));
    assert.ok(
        label.right <= frame.right - margin && label.bottom <= frame.bottom - margin,
        JSON.stringify({ label, frame }),
    );
    for (const other of [...picture.markBoxes, ...picture.otherBoxes]) {
        assert.ok(!overlap(label, other.box), `the label on the ${other.class}: ${JSON.stringify({ label, other })}`);
    }
}

// The demand points' discs that a box covers part of.
const discsUnder = (box, picture) =>
    picture.demandPoints.filter(({ cx, cy, r }) => {
        const nearestX = Math.min(Math.max(cx, box.left), box.right);
        const nearestY = Math.min(Math.max(cy, box.top), box.bottom);
        return Math.hypot(nearestX - cx, nearestY - cy) < r;
    });

// The legend names what is drawn and only that: the start point's mark, the
// path, the ending's mark. A path drawn but hidden under its marks is said to
// be too short to see, and not named.
function assertLegendOfWhatIsSeen(picture) {
    const named = (symbol) => picture.legend.some((entry) => entry.symbol === symbol);
    assert.equal(named("start-point"), picture.startPoints.length > 0);
    for (const kind of ["weber-point", "cycle-point", "last-iterate"]) {
        assert.equal(
            named(kind),
            picture.marks.some((mark) => mark.class === kind),
            kind,
        );
    }
    const tooShort = picture.notes.some((note) => / too little to see at this scale\.$| are one point\.$/.test(note));
    assert.equal(named("iterate-path"), picture.pathDrawn && !tooShort);
}

// Each ending's marks, heading and legend.
const endingChecks = {
    converged: (picture, printed) => {
        assert.deepEqual(
            picture.marks.map((mark) => mark.class),
            ["weber-point"],
        );
        assert.equal(picture.solutionLabel, printed.solution);
        assertMarkAtSolution(picture.marks[0], printed);
        assertLabelClear(picture);
        assert.equal(picture.headings["ending-note"], "");
    },
    unsettled_cycle: (picture, printed) => {
        assert.match(printed.report, /did not converge/);
        assert.equal(picture.headings["ending-note"], "The iterates repeat a cycle of 2 points.");
        // The cycle lies near (-7200.6, 7208.6), far beyond the demand
        // points: the picture points to it from its upper left edge, and
        // gives the solution line in a note.
        assert.deepEqual(picture.marks, []);
        assert.equal(picture.solutionLabel, null);
        assert.equal(picture.pointers.length, 1);
        const [pointer] = picture.pointers;
        assert.equal(pointer.what, "2 cycle points");
        assert.ok(Math.abs(pointer.x + 7200.6) < 1 && Math.abs(pointer.y - 7208.6) < 1, JSON.stringify(pointer));
        assert.match(pointer.note, /^2 cycle points off the picture, about 10200 away, near \(-7200, 7200\)$/);
        assert.deepEqual(picture.notes.slice(1), [`The program printed ${printed.solution}.`]);
        const frame = picture.frameBox;
        assert.ok(overlap(pointer.arrowBox, frame));
        assert.ok(pointer.arrowBox.right < (frame.left + frame.right) / 2);
        assert.ok(pointer.arrowBox.bottom < (frame.top + frame.bottom) / 2);
        // The demand points stay apart: they span at least a farFactor-th
        // of the plot.
        const xs = picture.demandPoints.map((point) => point.cx);
        const ys = picture.demandPoints.map((point) => point.cy);
        const share = Math.max(
            (Math.max(...xs) - Math.min(...xs)) / picture.frame.width,
            (Math.max(...ys) - Math.min(...ys)) / picture.frame.height,
        );
        assert.ok(share >= 1 / farFactor, String(share));
    },
    // Both cap sessions creep a few hundredths along their segment, under
    // the marks at the picture's scale: the picture says so.
    iteration_cap: (picture, printed) => {
        assert.match(printed.report, /did not converge in 100000 iterations/);
        assert.equal(picture.headings["ending-note"], "The iteration stopped at its limit of 100000 iterations.");
        assert.deepEqual(
            picture.marks.map((mark) => mark.class),
            ["last-iterate"],
        );
        assert.equal(picture.solutionLabel, printed.solution);
        assertMarkAtSolution(picture.marks[0], printed);
        assertLabelClear(picture);
        assert.deepEqual(picture.notes, ["The 100000 iterates span 0.027: too little to see at this scale."]);
    },
    // A solution that is not a number has no mark and no label; the notes,
    // the text alternative and the caption give it as printed.
    notANumber: (picture, printed) => {
        assert.match(printed.solution, /^\(-?NaN, -?NaN\)$/);
        assert.deepEqual(picture.marks, []);
        assert.equal(picture.solutionLabel, null);
        assert.deepEqual(picture.notes, [`The program printed ${printed.solution}.`]);
    },
};
endingChecks.settled_cycle = endingChecks.converged;

for (const browserName of driver.browserNames) {
    describe(`the picture in ${browserName}`, () => {
        const launched = driver.browserForTests(browserName);

        // The picture once it has drawn `state` at the size it has on the
        // page, and, with `exitStatus`, the end of the run with that status.
        async function pictureDrawn(page, state, exitStatus = "") {
            await page.waitForFunction(drawnAtItsSize, {}, state, String(exitStatus));
            return page.evaluate(readPicture);
        }

        // A page in a window `width` pixels wide.
        const pageOf = (program, width = 1280) =>
            driver.openPage(launched.browser, program, { viewport: { width, height: 900 } });

        // A session pasted into the terminal, run to its end: the Linux
        // program's bytes.
        async function endedSession(page, { program, lines }) {
            await driver.pasteIntoTerminal(page, driver.asInput(lines));
            const shown = await driver.ended(page);
            driver.assertLinuxBytes(shown, program, driver.asInput(lines));
            return shown.transcript;
        }

        for (const program of programNames) {
            test(`${program}: the empty picture says what will appear, at each run`, async () => {
                const { page, pageErrors } = await pageOf(program);
                const empty = await pictureDrawn(page, "empty");
                assert.equal(
                    empty.hint,
                    "No demand point yet. Each point appears here as the program reads it, " +
                        "then the start point, the iterates and the solution.",
                );
                assert.equal(empty.frame, null);
                assert.deepEqual(empty.legend, []);
                assert.match(empty.textAlternative, /empty: no demand point has been read/);
                const inSpace = programCoordinates[program] === 3;
                const seenFromAbove = inSpace ? "Seen from above: x and y; z is not drawn." : "";
                assert.equal(empty.headings["view-note"], seenFromAbove);
                // The first point appears as soon as it is stored.
                const firstPoint = inSpace ? ["2", "1", "2", "3", "1"] : ["3", "0", "0", "1"];
                await driver.pasteIntoTerminal(page, driver.asInput(firstPoint));
                const onePoint = await pictureDrawn(page, "problem");
                assert.equal(onePoint.hint, "");
                assert.equal(onePoint.headings.heading, "1 demand point read.");
                assert.deepEqual(
                    onePoint.demandPoints.map(({ number, x, y, weight }) => ({
                        number,
                        x,
                        y,
                        weight,
                    })),
                    storedProblem(program, firstPoint).demandPoints.slice(0, 1),
                );
                // Ctrl+D ends the input and the run; Enter runs again, from an empty picture.
                await driver.pressKeys(page, "Control+KeyD");
                await driver.waitForRun(page, 1, "ended");
                await page.keyboard.press("Enter");
                await driver.waitForRun(page, 2, "running");
                assert.equal((await pictureDrawn(page, "empty")).demandPoints.length, 0);
                assert.deepEqual(pageErrors, []);
                await page.close();
            });
        }

        for (const run of sessions) {
            test(`${run.program}: the picture of ${run.name}`, async (t) => {
                const { page, pageErrors } = await pageOf(run.program);
                const printed = printedEnding(await endedSession(page, run));
                const picture = await pictureDrawn(page, "ended", 0);
                assert.equal(picture.ending, run.ending);
                const stored = storedProblem(run.program, run.lines);
                assert.deepEqual(
                    picture.demandPoints.map(({ number, x, y, weight, weightless }) => ({
                        number,
                        x,
                        y,
                        weight,
                        weightless,
                    })),
                    // The points with a coordinate that is not finite are not drawn.
                    stored.demandPoints
                        .filter((point) => Number.isFinite(point.x) && Number.isFinite(point.y))
                        .map((point) => ({ ...point, weightless: !(point.weight > 0) })),
                );
                // The start point's mark, or the arrow toward it off the picture.
                const startPointer = picture.pointers.filter((pointer) => pointer.what === "start point");
                assert.deepEqual(
                    [...picture.startPoints, ...startPointer.map(({ x, y }) => ({ x, y }))],
                    [stored.startPoint],
                );
                assert.equal(picture.pathCount, printed.iterations);
                assert.equal(picture.headings.heading, printed.report);
                assert.equal(picture.runEnding, "The program ended: exit status 0.");
                assertAxes(picture);
                endingChecks[run.check ?? run.ending](picture, printed);
                assertLegendOfWhatIsSeen(picture);
                if (run.crowded) {
                    // Among 100 discs, the label covers few, where the place
                    // upper right of its mark covered 10 to 14.
                    const covered = discsUnder(picture.labelBox, picture).length;
                    t.diagnostic(`the label covers ${covered} discs${picture.leader ? ", joined by a line" : ""}`);
                    assert.ok(covered <= 5, `${covered} discs under the label`);
                }
                if (run.program === "spatial_solver") {
                    assert.equal(picture.headings["view-note"], "Seen from above: x and y; z is not drawn.");
                    assert.match(picture.textAlternative, /seen from above/);
                }
                // The text alternative says what the heading says, and the
                // solution as printed.
                assert.ok(picture.textAlternative.includes(printed.report), picture.textAlternative);
                assert.ok(
                    picture.textAlternative.includes(`The solution printed is ${printed.solution}.`),
                    picture.textAlternative,
                );
                assert.equal(picture.caption, run.caption ?? "");
                assert.deepEqual(pageErrors, []);
                await page.close();
            });
        }

        // Each way a run ends but the normal one, as the picture shows it:
        // Ctrl+C while the points are read and during the solve, the end of
        // the input before the problem is read and at the last question. The
        // lines are typed, and the keys pressed once the program waits for
        // the next (`inTheSolve`: once the first iterates have reached the
        // picture). Each gives what
        // the picture's heading and its line on the run's ending say, from
        // the picture and the Linux program's transcript for the same input.
        const reportLine = (linux) =>
            `The program reported "${/\n\? (.*)\n\? READ/.exec(linux.transcript)[1]}": exit status ${linux.status}.`;
        const endings = [
            {
                name: "Ctrl+C after 100 points read",
                lines: pictureProblems.hundredPoints.lines.slice(0, -3),
                keys: "Control+KeyC",
                expected: () => ({
                    state: "problem",
                    heading: "100 demand points read.",
                    runEnding: "Stopped by Ctrl+C: exit status 130.",
                }),
            },
            {
                name: "the end of the input after 3 points read",
                lines: driver.triangle.slice(0, -3),
                keys: "Control+KeyD",
                expected: (picture, linux) => ({
                    state: "problem",
                    heading: "3 demand points read.",
                    runEnding: reportLine(linux),
                }),
            },
            {
                name: "the end of the input at the last question",
                lines: driver.triangle.slice(0, -1),
                keys: "Control+KeyD",
                expected: (picture, linux) => ({
                    state: "ended",
                    heading: printedEnding(linux.transcript).report,
                    runEnding: reportLine(linux),
                }),
            },
            {
                // Ctrl+C as soon as the first iterates of a solve to the cap
                // have reached the picture, which the solve nearly always
                // outlasts: the picture tells how many iterates it has drawn.
                // (Where the solve ends first, the picture says so, and the
                // stop after it.)
                name: "Ctrl+C during the solve",
                lines: pictureProblems.iterationCap.lines.slice(0, -1),
                keys: "Control+KeyC",
                inTheSolve: true,
                expected: (picture) =>
                    picture.state === "ended"
                        ? {
                              state: "ended",
                              heading: "Problem did not converge in 100000 iterations.",
                              runEnding: "Stopped by Ctrl+C: exit status 130.",
                          }
                        : {
                              state: "problem",
                              heading: "100 demand points read.",
                              runEnding:
                                  picture.pathCount === 0
                                      ? "Stopped by Ctrl+C: exit status 130."
                                      : `Stopped by Ctrl+C during the solve (${picture.pathCount} iterates drawn): ` +
                                        "exit status 130.",
                          },
            },
        ];
        for (const ending of endings) {
            test(`planar_solver: the picture after ${ending.name}`, async (t) => {
                const { page, pageErrors } = await pageOf("planar_solver");
                const typed = ending.lines.slice(0, -1);
                await driver.pasteIntoTerminal(page, driver.asInput(typed));
                await driver.waitForRead(page, typed.length);
                await page.keyboard.type(ending.lines.at(-1));
                await page.keyboard.press("Enter");
                if (ending.inTheSolve) {
                    await page.waitForFunction(() => window.solverPage.picture.problem.iterates.x.length > 0, {
                        polling: "raf",
                    });
                } else {
                    await driver.waitForRead(page, ending.lines.length);
                }
                await driver.pressKeys(page, ending.keys);
                const shown = await driver.ended(page);
                const picture = await pictureDrawn(page, null, shown.status);
                const linux = driver.linuxRun("planar_solver", driver.asInput(ending.lines));
                const expected = ending.expected(picture, linux);
                assert.equal(shown.status, ending.keys === "Control+KeyC" ? 130 : linux.status);
                assert.deepEqual(
                    { state: picture.state, heading: picture.headings.heading, runEnding: picture.runEnding },
                    expected,
                );
                assert.ok(picture.textAlternative.endsWith(picture.runEnding), picture.textAlternative);
                if (ending.inTheSolve) {
                    t.diagnostic(picture.runEnding);
                }
                assert.deepEqual(pageErrors, []);
                await page.close();
            });
        }

        // Every drawing from the load on, as the viewBox each sets: one, at
        // the size the picture has once the page has settled (the program's
        // greeting read and the frames after it drawn).
        for (const program of programNames) {
            test(`${program}: drawn once at its size from the load on`, async () => {
                const { page } = await driver.openPage(launched.browser, program, {
                    viewport: { width: 1280, height: 900 },
                    beforeLoad: (page) =>
                        page.evaluateOnNewDocument(() => {
                            window.pictureDrawings = [];
                            new MutationObserver((records) => {
                                for (const record of records) {
                                    if (record.target.id === "picture") {
                                        window.pictureDrawings.push(record.oldValue);
                                    }
                                }
                            }).observe(document, {
                                subtree: true,
                                attributeFilter: ["viewBox"],
                                attributeOldValue: true,
                            });
                        }),
                });
                await driver.waitForRead(page, 0);
                await page.waitForFunction(drawnAtItsSize, {}, "empty", "");
                const { drawings, size } = await page.evaluate(
                    () =>
                        new Promise((resolve) =>
                            requestAnimationFrame(() =>
                                requestAnimationFrame(() => {
                                    const svg = document.getElementById("picture");
                                    // Each record holds the value before it: the drawings are
                                    // those values after the first, and the one shown.
                                    const values = [...window.pictureDrawings.slice(1), svg.getAttribute("viewBox")];
                                    resolve({ drawings: values, size: svg.getAttribute("viewBox") });
                                }),
                            ),
                        ),
                );
                assert.deepEqual(drawings, [size]);
                await page.close();
            });
        }

        // The narrowest phone, the window narrowed after the run, and a wide
        // screen: the picture drawn again at its size, its text at least 12
        // pixels high on the screen; the axes' labels, the heading, the notes
        // and the legend outside the plot, apart from each other and half a
        // font size inside the picture's edges, the text over the drawing
        // inside the plot; no line of text holds part of a place.
        for (const { width, openedAt } of [
            { width: 360, openedAt: 1280 },
            { width: 2560, openedAt: 2560 },
        ]) {
            const farStart = sessions.find((candidate) => candidate.lines === pictureProblems.farStart.lines);
            for (const run of [session("unsettled_cycle"), session("settled_cycle", "spatial_solver"), farStart]) {
                test(`${run.program}: the picture's text, ${width} pixels wide`, async () => {
                    const { page } = await pageOf(run.program, openedAt);
                    await endedSession(page, run);
                    await page.setViewport({ width, height: 900 });
                    const picture = await pictureDrawn(page, "ended", 0);
                    const pixelsPerUnit = picture.contentBox.width / picture.viewBox.width;
                    const written = 0.02; // pixels are written with two decimals
                    const inside = (box, outer) =>
                        box.left >= outer.left - written &&
                        box.right <= outer.right + written &&
                        box.top >= outer.top - written &&
                        box.bottom <= outer.bottom + written;
                    const frame = picture.frame;
                    const plot = {
                        left: frame.x,
                        top: frame.y,
                        right: frame.x + frame.width,
                        bottom: frame.y + frame.height,
                    };
                    // Half a font size, but half a pixel: a glyph may reach a
                    // little past the width the browser measures for its text.
                    const margin = picture.fontSize / 2 - 0.5;
                    const whole = {
                        left: margin,
                        top: margin,
                        right: picture.viewBox.width - margin,
                        bottom: picture.viewBox.height - margin,
                    };
                    const outside = picture.texts.filter((text) => !text.inPlot);
                    for (const text of picture.texts) {
                        assert.equal(text.text.includes("("), text.text.includes(")"), text.text);
                        assert.ok(text.fontSize * pixelsPerUnit >= 12, `${text.text}: ${text.fontSize}`);
                        assert.ok(
                            inside(text.box, text.inPlot ? plot : whole),
                            `${text.text}: ${JSON.stringify(text.box)}`,
                        );
                    }
                    for (const text of outside) {
                        assert.ok(!overlap(text.box, plot), text.text);
                    }
                    outside.forEach((text, index) => {
                        for (const other of outside.slice(index + 1)) {
                            assert.ok(!overlap(text.box, other.box), `"${text.text}" on "${other.text}"`);
                        }
                    });
                    await page.close();
                });
            }
        }
    });
}
