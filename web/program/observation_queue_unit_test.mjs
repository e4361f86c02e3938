// The observations on their way from the worker to the page: in the order
// observed, the iterations packed with their singles exact, each entry once.
//   node --test web/program/observation_queue_unit_test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { ObservationQueue } from "./observation_queue.mjs";

const single = Math.fround;
const iteration = (number, x, y, z = 0) => ({ kind: "iteration", iteration: number, x, y, z });
// An entry with its typed arrays as plain arrays, for comparing.
const plain = (entry) =>
    entry.kind === "iterations" ? { ...entry, x: [...entry.x], y: [...entry.y], z: [...entry.z] } : entry;

test("events in their order, the iterations between them packed", () => {
    const queue = new ObservationQueue();
    const demandPoint = { kind: "demand_point", number: 1, x: single(0.1), y: 2, z: 0, weight: 1 };
    const startPoint = { kind: "start_point", x: 0, y: 0, z: 0 };
    const ended = { kind: "solve_ended", iterationCount: 3, ending: "converged", cycleLength: 0, x: 1, y: 2, z: 0 };
    for (const event of [
        demandPoint,
        startPoint,
        iteration(1, 0, 0),
        iteration(2, single(0.3), -single(1e-30), single(7.5)),
        iteration(3, NaN, -Infinity),
        ended,
    ]) {
        queue.add(event);
    }
    const { entries, buffers } = queue.take();
    assert.deepEqual(entries.map(plain), [
        demandPoint,
        startPoint,
        {
            kind: "iterations",
            first: 1,
            x: [0, single(0.3), NaN],
            y: [0, -single(1e-30), -Infinity],
            z: [0, single(7.5), 0],
        },
        ended,
    ]);
    assert.ok(entries[2].x instanceof Float32Array);
    assert.deepEqual(buffers, [entries[2].x.buffer, entries[2].y.buffer, entries[2].z.buffer]);
    assert.ok(queue.empty);
    assert.deepEqual(queue.take(), { entries: [], buffers: [] });
});

test("iterations taken in the middle of a solve go on from the next number", () => {
    const queue = new ObservationQueue();
    queue.add(iteration(1, 1, 1));
    queue.add(iteration(2, 2, 2));
    const first = queue.take().entries.map(plain);
    queue.add(iteration(3, 3, 3));
    const second = queue.take().entries.map(plain);
    assert.deepEqual(first, [{ kind: "iterations", first: 1, x: [1, 2], y: [1, 2], z: [0, 0] }]);
    assert.deepEqual(second, [{ kind: "iterations", first: 3, x: [3], y: [3], z: [0] }]);
});

test("a long solve's iterates all arrive, past the room an entry starts with", () => {
    const queue = new ObservationQueue();
    const count = 5000;
    for (let i = 1; i <= count; ++i) {
        queue.add(iteration(i, single(i / 3), -i, single(1 / i)));
    }
    const [entry, ...others] = queue.take().entries;
    assert.deepEqual(others, []);
    assert.equal(entry.first, 1);
    const numbers = Array.from({ length: count }, (_, i) => i + 1);
    assert.deepEqual(plain(entry), {
        kind: "iterations",
        first: 1,
        x: numbers.map((i) => single(i / 3)),
        y: numbers.map((i) => -i),
        z: numbers.map((i) => single(1 / i)),
    });
});

test("iterations in batches join those given one by one, past the room an entry starts with", () => {
    const queue = new ObservationQueue();
    const count = 3000;
    const coordinates = (scale) => Float32Array.from({ length: count }, (_, i) => single((i + 2) * scale));
    const ended = {
        kind: "solve_ended",
        iterationCount: count + 1,
        ending: "iteration_cap",
        cycleLength: 0,
        x: 0,
        y: 0,
        z: 0,
    };
    queue.add(iteration(1, 1, -1, 0.5));
    queue.addIterations(2, coordinates(1), coordinates(-1), coordinates(0.5));
    queue.add(ended);
    queue.addIterations(1, Float32Array.of(7), Float32Array.of(8), Float32Array.of(9));
    const numbers = Array.from({ length: count + 1 }, (_, i) => i + 1);
    assert.deepEqual(queue.take().entries.map(plain), [
        {
            kind: "iterations",
            first: 1,
            x: numbers.map((i) => single(i)),
            y: numbers.map((i) => single(-i)),
            z: numbers.map((i) => single(i * 0.5)),
        },
        ended,
        { kind: "iterations", first: 1, x: [7], y: [8], z: [9] },
    ]);
});
