// The picture as the page feeds it: nothing drawn before the element's
// size, then one drawing at once at that size with all that was reported;
// a burst of reports drawn once; the run's ending, its report and a new run;
// a new size drawn again, and the element displayed again.
//   node --test web/picture/problem_picture_unit_test.mjs
import assert from "node:assert/strict";
import { before, test } from "node:test";
import { elementsOf, fakeSvgElement } from "./fake_svg_element.mjs";
import { ProblemPicture } from "./problem_picture.mjs";

// The size observers of the elements, as the browser would call them.
const sizeObservers = [];
before(() => {
    globalThis.ResizeObserver = class {
        constructor(callback) {
            sizeObservers.push(callback);
        }
        observe() {}
    };
});
const resize = (width, height) => sizeObservers.at(-1)([{ contentRect: { width, height } }]);

const encoder = new TextEncoder();
const demandPoint = (number, x, y) => ({ kind: "demand_point", number, x, y, z: 0, weight: 1 });
const textAlternativeOf = (svg) => svg.attributes["aria-label"];

test("a run drawn as the page reports it", async () => {
    const svg = fakeSvgElement();
    const caption = { textContent: "" };
    const picture = new ProblemPicture(svg, caption);
    picture.observe(demandPoint(1, 0, 0));
    picture.observe(demandPoint(2, 4, 0));
    // Nothing before the element has a size; then at once, everything so far.
    assert.deepEqual(svg.drawings, []);
    resize(400.4, 299.6);
    assert.deepEqual(svg.drawings, ["0 0 400 300"]);
    assert.equal(svg.dataset.state, "problem");
    assert.equal(elementsOf(svg.children[0], "plot").flatMap((plot) => elementsOf(plot, "demand-point")).length, 2);
    // The same size again draws nothing.
    resize(400, 300);
    assert.equal(svg.drawings.length, 1);

    // A burst of reports: one drawing with all of them, the ruler gone.
    const drawn = svg.drawn();
    picture.observe(demandPoint(3, 2, 3));
    picture.observe({ kind: "start_point", x: 1, y: 1, z: 0 });
    picture.observe({ kind: "iterations", first: 1, x: new Float32Array([1, 2]), y: new Float32Array([1, 1]) });
    picture.observe({ kind: "solve_ended", iterationCount: 2, ending: "converged", cycleLength: 0, x: 2, y: 1, z: 0 });
    picture.solutionPrinted("  2.00000000,  1.00000000");
    assert.equal(svg.drawings.length, 1);
    await drawn;
    assert.equal(svg.drawings.length, 2);
    assert.equal(svg.children.length, 1);
    assert.equal(svg.dataset.state, "ended");
    assert.match(textAlternativeOf(svg), /^Picture of the problem\. 3 demand points\. .* The path of 2 iterates\. /);
    assert.match(
        textAlternativeOf(svg),
        / Problem converged in 2 iterations\. The solution printed is \(2\.00000000, 1\.00000000\)\.$/,
    );
    assert.equal(svg.dataset.exitStatus, "");

    // The input ends at the last question: the program's report, then its status.
    const ended = svg.drawn();
    const report = "? FORTRAN Runtime Error:\n? Attempt to read past end of file\n? READ(UNIT=*,...\n";
    picture.errorWritten(encoder.encode(report.slice(0, 30)));
    picture.errorWritten(encoder.encode(report.slice(30)));
    picture.runEnded(255, undefined);
    await ended;
    assert.equal(svg.dataset.exitStatus, "255");
    assert.match(
        textAlternativeOf(svg),
        / The program reported "Attempt to read past end of file": exit status 255\.$/,
    );

    // A new run, stopped by Ctrl+C before its first point.
    const emptied = svg.drawn();
    picture.reset();
    picture.runEnded(130, undefined);
    await emptied;
    assert.equal(svg.dataset.state, "empty");
    assert.equal(svg.dataset.exitStatus, "130");
    assert.match(
        textAlternativeOf(svg),
        /empty: no demand point has been read\. Stopped by Ctrl\+C: exit status 130\.$/,
    );

    // A new size: drawn again at it.
    const resized = svg.drawn();
    resize(200, 250);
    await resized;
    assert.equal(svg.drawings.at(-1), "0 0 200 250");
    assert.equal(svg.dataset.state, "empty");

    // Not displayed, then displayed again at the same size: drawn at once
    // with what came meanwhile, its texts measured anew.
    const drawings = svg.drawings.length;
    resize(0, 0);
    picture.observe(demandPoint(1, 5, 5));
    assert.equal(svg.drawings.length, drawings);
    resize(200, 250);
    assert.deepEqual(svg.drawings.slice(drawings), ["0 0 200 250"]);
    assert.equal(svg.dataset.state, "problem");
});
