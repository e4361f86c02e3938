// The picture's geometry: the scale's steps, the ticks and their labels, the
// view fitted to the points, the mapping to pixels, the path clipped to the
// plot, and the solution's label beside its mark, inside the frame, clear of
// the marks, over as little as it can.
//   node --test web/picture/picture_geometry_unit_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
    axisTicks,
    boundingBox,
    clippedPath,
    edgePointToward,
    farFactor,
    farTargets,
    fittedBox,
    fittingTicks,
    fitView,
    isVisible,
    labelPlace,
    pathBox,
    plotLayout,
    roundedText,
    stepAtLeast,
    stepValue,
    toPixel,
    visibleBox,
} from "./picture_geometry.mjs";
import { pictureProblems, typedProblem } from "./picture_test_problems.mjs";

// The points as a path: their coordinates in two arrays.
const pathOf = (points) => ({ x: points.map((point) => point.x), y: points.map((point) => point.y) });

describe("the scale's steps", () => {
    const cases = [
        { minimum: 0.3, step: { mantissa: 5, exponent: -1 } },
        { minimum: 1, step: { mantissa: 1, exponent: 0 } },
        { minimum: 1.0000001, step: { mantissa: 2, exponent: 0 } },
        { minimum: 7, step: { mantissa: 1, exponent: 1 } },
        { minimum: 100, step: { mantissa: 1, exponent: 2 } },
        { minimum: 0.1, step: { mantissa: 1, exponent: -1 } },
        { minimum: 0.30000000000000004, step: { mantissa: 5, exponent: -1 } },
        { minimum: 2.0000001e-7, step: { mantissa: 5, exponent: -7 } },
        { minimum: 3e38, step: { mantissa: 5, exponent: 38 } },
        { minimum: 1e-45, step: { mantissa: 1, exponent: -45 } },
    ];
    for (const { minimum, step } of cases) {
        test(`the smallest step of at least ${minimum} is ${stepValue(step)}`, () => {
            assert.deepEqual(stepAtLeast(minimum), step);
        });
    }
});

describe("the ticks and their labels", () => {
    const cases = [
        {
            name: "whole steps of 2 from a low end between ticks",
            range: [-0.7, 10],
            step: { mantissa: 2, exponent: 0 },
            labels: ["0", "2", "4", "6", "8", "10"],
        },
        {
            name: "two decimals for a step of 0.05, both ends on ticks",
            range: [0.1, 0.35],
            step: { mantissa: 5, exponent: -2 },
            labels: ["0.10", "0.15", "0.20", "0.25", "0.30", "0.35"],
        },
        {
            name: "negative values with their leading zero",
            range: [-1.05, -0.45],
            step: { mantissa: 2, exponent: -1 },
            labels: ["-1.0", "-0.8", "-0.6"],
        },
        {
            name: "tenths of a large value",
            range: [4999999.5, 5000000.5],
            step: { mantissa: 2, exponent: -1 },
            labels: ["4999999.6", "4999999.8", "5000000.0", "5000000.2", "5000000.4"],
        },
        {
            name: "eight decimals still written out",
            range: [0, 2.5e-8],
            step: { mantissa: 1, exponent: -8 },
            labels: ["0.00000000", "0.00000001", "0.00000002"],
        },
        {
            name: "nine decimals in exponent form",
            range: [-1e-9, 2e-9],
            step: { mantissa: 1, exponent: -9 },
            labels: ["-1e-9", "0", "1e-9", "2e-9"],
        },
        {
            name: "eleven digits in exponent form",
            range: [1e10, 2e10],
            step: { mantissa: 5, exponent: 9 },
            labels: ["1e10", "1.5e10", "2e10"],
        },
        {
            name: "the largest singles",
            range: [-3.4028234663852886e38, 3.4028234663852886e38],
            step: { mantissa: 2, exponent: 38 },
            labels: ["-2e38", "0", "2e38"],
        },
        {
            name: "none between two ticks",
            range: [0.3, 0.4],
            step: { mantissa: 5, exponent: -1 },
            labels: [],
        },
    ];
    for (const { name, range, step, labels } of cases) {
        test(name, () => {
            const ticks = axisTicks(range[0], range[1], step);
            assert.deepEqual(
                ticks.map((tick) => tick.label),
                labels,
            );
            // Each value is the double nearest to its label's decimal value.
            for (const tick of ticks) {
                assert.equal(tick.value, Number(tick.label), tick.label);
            }
        });
    }

    test("the finest step whose ticks leave room for their labels", () => {
        // 30 pixels a unit: a step of 2 is 60 pixels, enough for labels of
        // 50; 1 is not.
        const { step, ticks } = fittingTicks(0, 10, 30, () => 50);
        assert.deepEqual(step, { mantissa: 2, exponent: 0 });
        assert.equal(ticks.length, 6);
        // Labels 8 pixels a character plus 10: "100000" needs 58 pixels, so
        // at 0.0005 pixels a unit a step of 100000 (50 pixels) is too
        // fine, and 200000 (100 pixels) is the step.
        const wide = fittingTicks(
            0,
            1e6,
            0.0005,
            (labels) => 10 + 8 * Math.max(...labels.map((label) => label.length)),
        );
        assert.deepEqual(wide.step, { mantissa: 2, exponent: 5 });
    });

    const rounded = [
        { value: -7200.6, exponent: 2, text: "-7200" },
        { value: 7258.6, exponent: 2, text: "7300" },
        { value: 0.0156685, exponent: -4, text: "0.0157" },
        { value: 1.5e30, exponent: 28, text: "1.5e30" },
        { value: 1.5e30, exponent: -1, text: "1.5e30" },
        { value: 0, exponent: -2, text: "0.00" },
    ];
    for (const { value, exponent, text } of rounded) {
        test(`${value} rounded to 10^${exponent} is ${text}`, () => {
            assert.equal(roundedText(value, exponent), text);
        });
    }
});

describe("the box the view is fitted to", () => {
    const demandPoints = [
        { x: 8, y: 0 },
        { x: 3, y: 0 },
        { x: 9, y: 5 },
        { x: 8, y: 5 },
    ];
    const cases = [
        {
            name: "a wide cycle far away is left out, the start point taken",
            core: demandPoints,
            groups: [
                [{ x: 0, y: 0 }],
                [
                    { x: -7200.6, y: 7208.6 },
                    { x: -7200.4, y: 7208.6 },
                ],
            ],
            box: { left: 0, right: 9, bottom: 0, top: 5 },
        },
        {
            name: "a group that makes the view just farFactor times as wide is taken",
            core: demandPoints,
            groups: [[{ x: 3 + farFactor * 6, y: 0 }], [{ x: 3 + farFactor * 6 + 1, y: 0 }]],
            box: { left: 3, right: 3 + farFactor * 6, bottom: 0, top: 5 },
        },
        {
            name: "a far start point is left out, the ending beside the points taken",
            core: [
                { x: 0, y: 0 },
                { x: 1, y: 1 },
            ],
            groups: [[{ x: 10, y: 10 }], [{ x: 0.5, y: 0.5 }], []],
            box: { left: 0, right: 1, bottom: 0, top: 1 },
        },
        {
            name: "one demand point has no scale: everything is taken",
            core: [{ x: 1, y: 2 }],
            groups: [[{ x: 1e6, y: 0 }], [{ x: 1, y: 2 }]],
            box: { left: 1, right: 1e6, bottom: 0, top: 2 },
        },
    ];
    for (const { name, core, groups, box } of cases) {
        test(name, () => {
            assert.deepEqual(fittedBox(boundingBox(core), groups.map(boundingBox)), box);
        });
    }

    test("a path's box holds its finite points alone", () => {
        const path = pathOf([
            { x: 1, y: 2 },
            { x: NaN, y: 50 },
            { x: -30, y: Infinity },
            { x: 4, y: -1 },
        ]);
        assert.deepEqual(pathBox(path), { left: 1, right: 4, bottom: -1, top: 2 });
        assert.equal(pathBox(pathOf([{ x: NaN, y: 0 }])), null);
    });
});

describe("the view and its pixels", () => {
    const plot = { left: 50, top: 20, width: 200, height: 200 };

    test("a box is centred, the padding along its wider side, one scale for x and y", () => {
        const view = fitView({ left: 0, right: 10, bottom: 0, top: 5 }, plot, 10);
        assert.equal(view.scale, 18); // 180 pixels for 10 units
        assert.deepEqual(toPixel(view, { x: 5, y: 2.5 }), { x: 150, y: 120 });
        assert.deepEqual(toPixel(view, { x: 0, y: 0 }), { x: 60, y: 165 }); // y grows upwards
        assert.deepEqual(toPixel(view, { x: 10, y: 5 }), { x: 240, y: 75 });
        const visible = visibleBox(view);
        assert.deepEqual(toPixel(view, { x: visible.left, y: visible.top }), {
            x: plot.left,
            y: plot.top,
        });
        assert.deepEqual(toPixel(view, { x: visible.right, y: visible.bottom }), {
            x: 250,
            y: 220,
        });
        assert.ok(isVisible(view, { x: visible.left, y: visible.bottom }));
        assert.ok(!isVisible(view, { x: visible.left - 1e-9, y: 0 }));
    });

    test("a single point is shown in a square of the size of its largest coordinate", () => {
        const view = fitView({ left: 3, right: 3, bottom: -4, top: -4 }, plot, 10);
        assert.equal(view.scale, 180 / 4);
        assert.deepEqual(toPixel(view, { x: 3, y: -4 }), { x: 150, y: 120 });
    });

    test("a box without width is fitted by its height", () => {
        const view = fitView({ left: 1, right: 1, bottom: 0, top: 90 }, plot, 10);
        assert.equal(view.scale, 2);
    });
});

describe("the places outside the view", () => {
    // The view of the square from (0, 0) to (10, 10), its middle (5, 5).
    const view = fitView({ left: 0, right: 10, bottom: 0, top: 10 }, { left: 0, top: 0, width: 100, height: 100 }, 0);
    const cases = [
        {
            name: "all in view: none",
            groups: {
                start: [{ x: 1, y: 1 }],
                ending: [{ x: 5, y: 5 }],
                path: [
                    { x: 1, y: 1 },
                    { x: 5, y: 5 },
                ],
            },
            targets: [],
        },
        {
            name: "a far start point, the path from it aside",
            groups: {
                start: [{ x: 2005, y: 5 }],
                ending: [{ x: 5, y: 5 }],
                path: [
                    { x: 2005, y: 5 },
                    { x: 5, y: 5 },
                ],
            },
            targets: [{ what: "start", count: 1, target: { x: 2005, y: 5 }, distance: 2000, exponent: 1 }],
        },
        {
            name: "a cycle far away, pointed to at its middle",
            groups: {
                start: [{ x: 0, y: 0 }],
                ending: [
                    { x: -7200.6, y: 7208.6 },
                    { x: -7200.4, y: 7208.6 },
                ],
                path: [
                    { x: 0, y: 0 },
                    { x: -7200.6, y: 7208.6 },
                    { x: -7200.4, y: 7208.6 },
                ],
            },
            targets: [{ what: "ending", count: 2 }],
            near: { x: -7200.5, y: 7208.6 },
        },
        {
            name: "a path that flies out and comes back: its farthest iterate",
            groups: {
                start: [{ x: 5, y: 5 }],
                ending: [{ x: 6, y: 6 }],
                path: [
                    { x: 5, y: 5 },
                    { x: 5, y: 305 },
                    { x: 5, y: -95 },
                    { x: 6, y: 6 },
                ],
            },
            targets: [{ what: "path", count: 2, target: { x: 5, y: 305 }, distance: 300, exponent: 0 }],
        },
        {
            name: "cycle points of the largest singles: a middle that does not overflow",
            groups: {
                start: [],
                ending: [
                    { x: 3e38, y: 0 },
                    { x: 3.2e38, y: 0 },
                ],
                path: [],
            },
            targets: [{ what: "ending", count: 2 }],
            near: { x: 3.1e38, y: 0 },
        },
    ];
    for (const { name, groups, targets, near } of cases) {
        test(name, () => {
            const found = farTargets(view, { ...groups, path: pathOf(groups.path) });
            assert.deepEqual(
                found.map(({ what, count }) => ({ what, count })),
                targets.map(({ what, count }) => ({ what, count })),
            );
            found.forEach((place, index) => {
                assert.deepEqual(place.middle, { x: 5, y: 5 });
                const expected = targets[index];
                if (expected.target !== undefined) {
                    assert.deepEqual(place.target, expected.target);
                    assert.equal(place.distance, expected.distance);
                    assert.equal(place.exponent, expected.exponent);
                } else {
                    assert.ok(Math.abs(place.target.x - near.x) <= 1e-9 * Math.abs(near.x), JSON.stringify(place));
                    assert.ok(Math.abs(place.target.y - near.y) <= 1e-9 * Math.abs(near.y), JSON.stringify(place));
                }
            });
        });
    }

    test("the iterates that are not finite are neither counted nor pointed to", () => {
        const path = { x: [5, NaN, 5, 5, 6], y: [5, 905, -Infinity, 105, 6] };
        const [place] = farTargets(view, { start: [{ x: 5, y: 5 }], ending: [{ x: 6, y: 6 }], path });
        assert.deepEqual(
            { what: place.what, count: place.count, target: place.target },
            { what: "path", count: 1, target: { x: 5, y: 105 } },
        );
    });
});

describe("the path clipped to the plot", () => {
    const rectangle = { left: 0, top: 0, width: 100, height: 100 };
    // The view that draws the point (x, -y) at the pixel (x, y): the cases
    // are written in pixels.
    const view = { scale: 1, left: 0, top: 0, plot: rectangle };
    const pathAt = (pixels) => pathOf(pixels.map(({ x, y }) => ({ x, y: -y })));
    const cases = [
        {
            name: "inside, unchanged",
            points: [
                { x: 10, y: 10 },
                { x: 20, y: 30 },
                { x: 40, y: 35 },
            ],
            parts: [
                [
                    { x: 10, y: 10 },
                    { x: 20, y: 30 },
                    { x: 40, y: 35 },
                ],
            ],
        },
        {
            name: "out to a far point and back, two parts ending on the edge",
            points: [
                { x: 50, y: 50 },
                { x: 1e40, y: 50 },
                { x: 50, y: 60 },
            ],
            parts: [
                [
                    { x: 50, y: 50 },
                    { x: 100, y: 50 },
                ],
                [
                    { x: 100, y: 60 },
                    { x: 50, y: 60 },
                ],
            ],
        },
        {
            name: "across from outside to outside",
            points: [
                { x: -50, y: 50 },
                { x: 150, y: 50 },
            ],
            parts: [
                [
                    { x: 0, y: 50 },
                    { x: 100, y: 50 },
                ],
            ],
        },
        {
            name: "outside, nothing",
            points: [
                { x: -50, y: -50 },
                { x: 150, y: -1 },
            ],
            parts: [],
        },
        {
            name: "a point that is not finite breaks it",
            points: [
                { x: 10, y: 10 },
                { x: 20, y: 20 },
                { x: NaN, y: 5 },
                { x: 30, y: 30 },
                { x: 40, y: 40 },
            ],
            parts: [
                [
                    { x: 10, y: 10 },
                    { x: 20, y: 20 },
                ],
                [
                    { x: 30, y: 30 },
                    { x: 40, y: 40 },
                ],
            ],
        },
    ];
    for (const { name, points, parts } of cases) {
        test(name, () => {
            const clipped = clippedPath(pathAt(points), view);
            assert.equal(clipped.length, parts.length);
            clipped.forEach((part, index) => {
                assert.equal(part.length, parts[index].length);
                part.forEach((point, at) => {
                    assert.ok(
                        Math.abs(point.x - parts[index][at].x) < 1e-9 && Math.abs(point.y - parts[index][at].y) < 1e-9,
                        `${JSON.stringify(part)} for ${JSON.stringify(parts[index])}`,
                    );
                });
            });
        });
    }

    test("a path that creeps keeps a point every half pixel, and its first and last", () => {
        const points = Array.from({ length: 10001 }, (_, index) => ({
            x: 10 + index / 1000,
            y: 50,
        }));
        const [part] = clippedPath(pathAt(points), view);
        assert.deepEqual(part[0], points[0]);
        assert.deepEqual(part[part.length - 1], points[points.length - 1]);
        assert.ok(part.length >= 20 && part.length <= 22, String(part.length));
        for (let i = 1; i < part.length - 1; ++i) {
            assert.ok(part[i].x - part[i - 1].x >= 0.5);
        }
    });
});

describe("the edge toward a far point", () => {
    const rectangle = { left: 0, top: 0, width: 100, height: 100 };
    const cases = [
        { direction: [-1, -1], edge: { x: 0, y: 0 } },
        { direction: [1e40, -5e39], edge: { x: 100, y: 25 } },
        { direction: [0, 3], edge: { x: 50, y: 100 } },
    ];
    for (const { direction, edge } of cases) {
        test(`from the middle toward (${direction})`, () => {
            assert.deepEqual(edgePointToward(rectangle, { x: 50, y: 50 }, ...direction), edge);
        });
    }
});

// Whether two rectangles share more than an edge.
const boxesOverlap = (first, second) =>
    first.left < second.left + second.width &&
    second.left < first.left + first.width &&
    first.top < second.top + second.height &&
    second.top < first.top + first.height;

// Whether a rectangle covers part of a disc: its nearest point to the
// centre lies within the radius.
function discCovered(rectangle, { x, y, radius }) {
    const nearestX = Math.min(Math.max(x, rectangle.left), rectangle.left + rectangle.width);
    const nearestY = Math.min(Math.max(y, rectangle.top), rectangle.top + rectangle.height);
    return Math.hypot(nearestX - x, nearestY - y) < radius;
}

// The length of a path's parts inside a rectangle, measured in steps of a
// tenth of a pixel.
function pathLengthInside(parts, rectangle) {
    let length = 0;
    for (const part of parts) {
        for (let i = 1; i < part.length; ++i) {
            const [from, to] = [part[i - 1], part[i]];
            const steps = Math.ceil(Math.hypot(to.x - from.x, to.y - from.y) * 10);
            for (let step = 0; step < steps; ++step) {
                const t = (step + 0.5) / steps;
                const x = from.x + (to.x - from.x) * t;
                const y = from.y + (to.y - from.y) * t;
                const inside =
                    x > rectangle.left &&
                    x < rectangle.left + rectangle.width &&
                    y > rectangle.top &&
                    y < rectangle.top + rectangle.height;
                length += inside ? 0.1 : 0;
            }
        }
    }
    return length;
}

describe("the solution's label beside its mark", () => {
    // A problem's picture in pixels, as the picture lays one out: the view
    // of its demand points in a frame of 320 pixels, the largest disc's
    // radius 16 pixels, the start point's mark where it is in view, the
    // axes' names in two corners; a label of 7 pixels a character and a
    // line of 17, `gap` pixels from its mark.
    const frame = { left: 40, top: 30, width: 320, height: 320 };
    const margin = 6;
    const room = { left: 46, top: 36, width: 308, height: 308 };
    const lineHeight = 17;
    const markerSize = 7;
    const square = (at, size) => ({ left: at.x - size, top: at.y - size, width: 2 * size, height: 2 * size });
    const axisNames = [
        { left: frame.left + 4, top: frame.top + 4, width: 8, height: 13 },
        { left: frame.left + frame.width - 12, top: frame.top + frame.height - 17, width: 8, height: 13 },
    ];
    function pictured({ lines, solution, iterates }) {
        const { demandPoints, startPoint } = typedProblem(lines);
        const view = fitView(boundingBox(demandPoints), frame, 16 + 13);
        const largest = Math.max(...demandPoints.map((point) => point.weight));
        const discs = demandPoints.map((point) => ({
            ...toPixel(view, point),
            radius: 16 * Math.sqrt(point.weight / largest),
        }));
        const start = isVisible(view, startPoint) ? [square(toPixel(view, startPoint), markerSize)] : [];
        const at = toPixel(view, solution);
        return {
            label: { text: `(${solution.x.toFixed(8)}, ${solution.y.toFixed(8)})`, at },
            discs,
            pathParts: clippedPath(pathOf([startPoint, ...iterates]), view),
            marks: [...start, ...axisNames],
            start,
        };
    }
    const cases = [
        {
            name: "the 100-point problem: among the discs",
            picture: pictured(pictureProblems.hundredPoints),
            mostDiscs: 3,
            mostPath: 0,
        },
        {
            // The path only touches the label's corner, where each other
            // place covers a fourth disc or more, or the path's middle.
            name: "the far start: the path that comes in from the lower right past the label",
            picture: pictured(pictureProblems.farStart),
            mostDiscs: 3,
            mostPath: 2.5,
        },
        {
            name: "the iteration's cap: beside the start point's mark, clear of it",
            picture: pictured(pictureProblems.iterationCap),
            mostDiscs: 0,
            mostPath: 0,
        },
    ];
    // A mark alone, at a corner of the frame.
    const alone = (at) => ({ label: { text: "(1.00000000, 2.00000000)", at }, discs: [], pathParts: [], marks: [] });
    cases.push(
        {
            name: "a mark in the frame's top right corner",
            picture: alone({ x: 355, y: 35 }),
            mostDiscs: 0,
            mostPath: 0,
        },
        { name: "a mark in the bottom left corner", picture: alone({ x: 41, y: 349 }), mostDiscs: 0, mostPath: 0 },
    );
    for (const { name, picture, mostDiscs, mostPath } of cases) {
        test(name, () => {
            const { at } = picture.label;
            const width = 7 * picture.label.text.length;
            const keepClear = square(at, markerSize + 2);
            const place = labelPlace({
                at,
                width,
                height: lineHeight,
                gap: markerSize + 4,
                lineHeight,
                room,
                keepClear,
                discs: picture.discs,
                pathParts: picture.pathParts,
                marks: picture.marks,
            });
            assert.ok(place !== null);
            assert.deepEqual([place.width, place.height], [width, lineHeight]);
            // Inside the frame, a margin from its edges.
            assert.ok(place.left >= frame.left + margin && place.top >= frame.top + margin, JSON.stringify(place));
            assert.ok(place.left + place.width <= frame.left + frame.width - margin, JSON.stringify(place));
            assert.ok(place.top + place.height <= frame.top + frame.height - margin, JSON.stringify(place));
            // Clear of its mark and of the other marks.
            assert.ok(!boxesOverlap(place, keepClear), JSON.stringify(place));
            for (const mark of picture.marks) {
                assert.ok(!boxesOverlap(place, mark), `${JSON.stringify(place)} on ${JSON.stringify(mark)}`);
            }
            const covered = picture.discs.filter((disc) => discCovered(place, disc));
            assert.ok(covered.length <= mostDiscs, `${covered.length} discs covered`);
            const pathInside = pathLengthInside(picture.pathParts, place);
            assert.ok(pathInside <= mostPath, `${pathInside} pixels of path inside`);
        });
    }

    test("no place where every one beside the mark would cover it", () => {
        const at = { x: 100, y: 100 };
        const small = { left: 80, top: 80, width: 60, height: 40 };
        const place = labelPlace({
            at,
            width: 50,
            height: lineHeight,
            gap: markerSize + 4,
            lineHeight,
            room: small,
            keepClear: square(at, markerSize + 2),
            discs: [],
            pathParts: [],
            marks: [],
        });
        assert.equal(place, null);
    });
});

describe("the plot's layout", () => {
    const lineHeight = 16;
    const labelWidth = (text) => 7 * text.length;
    const area = { left: 5, top: 30, width: 330, height: 250 };
    const layouts = [
        { name: "points of a few units", box: { left: -0.7, right: 9, bottom: 0.2, top: 10 } },
        {
            name: "points far from the origin, labels of seven digits",
            box: { left: 4999990, right: 5000010, bottom: -20, top: 0 },
        },
        {
            name: "points of hundreds of thousands",
            box: { left: -300000, right: 123456, bottom: 0, top: 1 },
        },
        {
            // The lowest tick, 0, lies 6.75 pixels above the plot's bottom:
            // its label reaches below the plot, above the x labels.
            name: "a y tick less than half a line above the plot's bottom",
            box: { left: 0, right: 10, bottom: 0.6, top: 8.6 },
            lowestYTickAbove: 6.75,
        },
    ];
    for (const { name, box, lowestYTickAbove } of layouts) {
        test(`${name}: every tick of the step in view with its label, apart and inside`, () => {
            const layout = plotLayout(area, box, 20, labelWidth, lineHeight);
            const { plot, view } = layout;
            const visible = visibleBox(view);
            const plotBottom = plot.top + plot.height;
            // The box lies inside the plot, the padding from its edges.
            const corner = toPixel(view, { x: box.left, y: box.top });
            const opposite = toPixel(view, { x: box.right, y: box.bottom });
            assert.ok(corner.x >= plot.left + 20 - 1e-9 && corner.y >= plot.top + 20 - 1e-9);
            assert.ok(opposite.x <= plot.left + plot.width - 20 + 1e-9 && opposite.y <= plotBottom - 20 + 1e-9);
            // Every tick of the step in view is drawn, with its label.
            assert.deepEqual(
                layout.xTicks.map((tick) => tick.label),
                axisTicks(visible.left, visible.right, layout.xStep).map((tick) => tick.label),
            );
            assert.deepEqual(
                layout.yTicks.map((tick) => tick.label),
                axisTicks(visible.bottom, visible.top, layout.yStep).map((tick) => tick.label),
            );
            assert.ok(layout.xTicks.length >= 2 && layout.yTicks.length >= 2, JSON.stringify(layout));
            // Neighbouring x labels leave a line's height between them, y
            // labels a line; each label lies inside the area, the x labels
            // below the plot, the y labels left of it and above the x labels.
            const xSpacing = stepValue(layout.xStep) * view.scale;
            const widestX = Math.max(...layout.xTicks.map((tick) => labelWidth(tick.label)));
            assert.ok(xSpacing >= widestX + lineHeight);
            assert.ok(stepValue(layout.yStep) * view.scale >= 2 * lineHeight);
            // (within a billionth of a pixel, for the rounding)
            const tolerance = 1e-9;
            for (const tick of layout.xTicks) {
                const centre = toPixel(view, { x: tick.value, y: 0 }).x;
                assert.ok(centre - labelWidth(tick.label) / 2 >= area.left - tolerance, tick.label);
                assert.ok(centre + labelWidth(tick.label) / 2 <= area.left + area.width + tolerance, tick.label);
            }
            const xLabelsTop = plotBottom + layout.tickLength + layout.labelGap;
            assert.ok(xLabelsTop + lineHeight <= area.top + area.height);
            for (const tick of layout.yTicks) {
                const middle = toPixel(view, { x: 0, y: tick.value }).y;
                assert.ok(middle - lineHeight / 2 >= area.top - tolerance, tick.label);
                assert.ok(middle + lineHeight / 2 < xLabelsTop, tick.label);
                const labelLeft = plot.left - layout.tickLength - layout.labelGap - labelWidth(tick.label);
                assert.ok(labelLeft >= area.left - tolerance, tick.label);
            }
            if (lowestYTickAbove !== undefined) {
                const lowest = toPixel(view, { x: 0, y: layout.yTicks[0].value }).y;
                assert.ok(Math.abs(plotBottom - lowest - lowestYTickAbove) < 0.01, String(plotBottom - lowest));
            }
        });
    }

    test("a tick whose label cannot fit is not drawn, mark and all", () => {
        // Labels of ten characters, "-750000000": widening the room for
        // the last one moves the ticks, and after the third guess one still
        // reaches beyond the area.
        const wide = { left: 0, top: 0, width: 370, height: 292 };
        const box = { left: -752300000, right: -749478338, bottom: -2401776, top: 2672755 };
        const layout = plotLayout(wide, box, 10, labelWidth, 16);
        const visible = visibleBox(layout.view);
        const all = axisTicks(visible.left, visible.right, layout.xStep);
        assert.ok(layout.xTicks.length >= 2 && layout.xTicks.length < all.length, JSON.stringify(all));
        for (const tick of all) {
            const centre = toPixel(layout.view, { x: tick.value, y: 0 }).x;
            const half = labelWidth(tick.label) / 2;
            const fits = centre - half >= wide.left && centre + half <= wide.left + wide.width;
            assert.equal(
                layout.xTicks.some((drawn) => drawn.value === tick.value),
                fits,
                tick.label,
            );
        }
    });
});
