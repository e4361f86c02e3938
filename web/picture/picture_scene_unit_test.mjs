// The SVG elements of a drawing: every tick with its mark and its number,
// the marks centred on their points, the parts in the order they are drawn
// (the label over the marks), and the drawing put into the SVG element.
//   node --test web/picture/picture_scene_unit_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { elementsOf, fakeSvgElement } from "./fake_svg_element.mjs";
import { pictureDrawing, pictureFontSize } from "./picture_drawing.mjs";
import { drawScene, markerPath, sceneElements } from "./picture_scene.mjs";
import { endedProblemRecord } from "./picture_test_problems.mjs";

const size = { width: 376, height: 376 };
const measure = (text) => text.length * 0.6 * pictureFontSize(size);

// The far start's drawing: ticks, marks, a pointer and its note, the label.
const drawing = pictureDrawing(endedProblemRecord("farStart"), size, measure);
const scene = sceneElements(drawing);

describe("the elements of a drawing", () => {
    test("every tick has its mark and its number", () => {
        for (const axis of ["x", "y"]) {
            const ticks = elementsOf(scene, `${axis}-tick`);
            assert.deepEqual(
                ticks.map((tick) => tick.attributes["data-value"]),
                drawing.plot[`${axis}Ticks`].map((tick) => tick.value),
            );
            for (const tick of ticks) {
                assert.deepEqual(
                    tick.children.map((child) => child.attributes.class),
                    ["grid-line", "tick-mark", "tick-label"],
                );
                const label = tick.children[2].text;
                assert.equal(
                    label,
                    drawing.plot[`${axis}Ticks`].find((drawn) => drawn.value === tick.attributes["data-value"]).label,
                );
            }
        }
    });

    test("the parts in the order they are drawn, the label and the arrows over the marks", () => {
        const order = scene.children.map((child) => child.attributes.class);
        assert.deepEqual(order, [
            "heading",
            "run-ending",
            "axes",
            "plot",
            ...(drawing.plot.label.leader === null ? [] : ["label-leader"]),
            "solution-label halo",
            "far-pointer",
            "far-notes",
            "legend",
        ]);
        const [label] = elementsOf(scene, "solution-label");
        assert.equal(label.text, "(57.20012000, 50.20648100)");
    });

    // Each kind of marker's outline, by the points its path visits: a box of
    // the marker's width around its point.
    const at = { x: 100.25, y: 50.5 };
    for (const kind of ["start-point", "weber-point", "cycle-point"]) {
        test(`a ${kind}'s marker is centred on its point`, () => {
            const box = visitedBox(markerPath(kind, at, 6));
            assert.deepEqual(box, { left: 94.25, right: 106.25, top: 44.5, bottom: 56.5 });
        });
    }
    test("the last iterate's ring is centred on its point", () => {
        // Two half circles of radius 6 from the point's left to its right and back.
        assert.match(markerPath("last-iterate", at, 6), /^M94.25 50.5 a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0 Z$/);
    });
});

describe("the drawing in the SVG element", () => {
    test("in place of the last, in the element's pixels, with what it shows", () => {
        const svg = fakeSvgElement();
        svg.replaceChildren({ name: "g", attributes: { class: "earlier drawing" }, children: [] });
        drawScene(svg, drawing);
        assert.deepEqual(svg.drawings, ["0 0 376 376"]);
        assert.equal(svg.children.length, 1);
        const [root] = svg.children;
        assert.equal(root.attributes.class, "picture-drawing");
        assert.equal(root.attributes["font-size"], String(drawing.fontSize));
        const [plot] = elementsOf(svg, "plot");
        assert.equal(elementsOf(plot, "demand-point").length, 100);
        const [label] = elementsOf(svg, "solution-label");
        assert.equal(label.textContent, "(57.20012000, 50.20648100)");
        assert.deepEqual(svg.dataset, { state: "ended", ending: "settled_cycle", exitStatus: "0" });
        assert.equal(svg.attributes["aria-label"], drawing.textAlternative);
    });
});

// The box of the points a marker's path visits, by its commands M, L, h, v
// and Z.
function visitedBox(path) {
    const points = [];
    let current = null;
    for (const [, command, numbers] of path.matchAll(/([MLhvZ])([^MLhvZ]*)/g)) {
        const values = numbers.trim() === "" ? [] : numbers.trim().split(/ +/).map(Number);
        if (command === "M" || command === "L") {
            current = { x: values[0], y: values[1] };
        } else if (command === "h") {
            current = { x: current.x + values[0], y: current.y };
        } else if (command === "v") {
            current = { x: current.x, y: current.y + values[0] };
        }
        points.push(current);
    }
    const xs = points.map((point) => point.x);
    const ys = points.map((point) => point.y);
    return { left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys) };
}
