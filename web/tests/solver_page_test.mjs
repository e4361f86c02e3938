// The picture of the problem on the pages, in headless Chromium and Firefox:
// what the program stores, drawn as it stores it, each session's transcript
// also the Linux program's bytes.
//
//   SOLVER_PAGE_DIRECTORY=build-wasm SOLVER_LINUX_PROGRAM_DIRECTORY=build \
//     node --test web/tests/solver_page_test.mjs
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
    asInput,
    assertLinuxBytes,
    browserForTests,
    browserNames,
    ended,
    openPage,
    spatialPair,
    tenths,
    typeLines,
} from "./solver_page_driver.mjs";

// The picture is drawn once the element of its last event shows.
const drawn = (page, selector) => page.waitForSelector(`#picture ${selector}`, { timeout: 60_000 });

for (const browserName of browserNames) {
    describe(`the picture in ${browserName}`, () => {
        const launched = browserForTests(browserName);

        test("planar_solver: the picture shows the points as the program stores them", async () => {
            const { page } = await openPage(launched.browser, "planar_solver");
            await typeLines(page, tenths);
            const shown = await ended(page);
            await drawn(page, ".weber-point");
            const picture = await page.evaluate(() => {
                const points = (selector) =>
                    Array.from(document.querySelectorAll(`#picture ${selector}`), (element) =>
                        Object.fromEntries(
                            Object.entries(element.dataset).map(([name, value]) => [name, Number(value)]),
                        ),
                    );
                return {
                    demandPoints: points(".demand-point"),
                    startPoint: points(".start-point"),
                    weberPoint: points(".weber-point"),
                    pathLength: Number(document.querySelector("#picture .iterate-path")?.dataset.count ?? 0),
                };
            });
            const single = Math.fround;
            assert.deepEqual(picture.demandPoints, [
                { x: single(0.1), y: single(0.2), weight: 3, number: 1 },
                { x: single(-0.7), y: 10, weight: 0.5, number: 2 },
            ]);
            assert.deepEqual(picture.startPoint, [{ x: single(0.3), y: single(0.3) }]);
            // The iterates drawn are those the program counts, and the Weber
            // point is the solution it prints, to the 7 significant digits printed.
            const iterations = Number(/converged in +(\d+) iterations/.exec(shown.transcript)[1]);
            assert.equal(picture.pathLength, iterations);
            const [printedX, printedY] = /coordinates are:\r\n +(\S+), +(\S+)\r\n/
                .exec(shown.transcript)
                .slice(1)
                .map(Number);
            const sevenDigits = (value) => Number(value.toPrecision(7));
            assert.equal(picture.weberPoint.length, 1);
            assert.equal(sevenDigits(picture.weberPoint[0].x), sevenDigits(printedX));
            assert.equal(sevenDigits(picture.weberPoint[0].y), sevenDigits(printedY));
            await page.close();
        });

        // Runs that do not converge: the picture ends on the cycle's points,
        // or on the last iterate when the iteration stops at its cap.
        const endings = [
            {
                name: "a wide cycle, driven far away by a negative weight",
                input: "4\n8\n0\n-2\n3\n0\n1\n9\n5\n0\n8\n5\n1\n0\n0\n\n",
                ending: ".cycle-point",
                check: (picture, transcript) => {
                    assert.match(transcript, /did not converge in +5788 iterations/);
                    assert.equal(picture.pathLength, 5788);
                    assert.deepEqual(picture.weightless, [
                        { number: 1, weight: -2 },
                        { number: 3, weight: 0 },
                    ]);
                    // Two sites about 0.22 apart in x, near (-7200.6, 7208.6).
                    assert.equal(picture.endingPoints.length, 2);
                    assert.equal(new Set(picture.endingPoints.map((point) => point.class)).size, 1);
                    assert.equal(picture.endingPoints[0].class, "cycle-point");
                    const [first, second] = picture.endingPoints;
                    assert.ok(
                        Math.abs(Math.abs(first.x - second.x) - 0.22) < 0.01,
                        JSON.stringify(picture.endingPoints),
                    );
                    for (const point of picture.endingPoints) {
                        assert.ok(Math.abs(point.x + 7200.6) < 1 && Math.abs(point.y - 7208.6) < 1);
                    }
                },
            },
            {
                name: "the iteration's cap, creeping along a segment of Weber points",
                input: "2\n4\n7\n5\n0\n0\n5\n0\n0\n\n",
                ending: ".last-iterate",
                check: (picture, transcript) => {
                    assert.match(transcript, /did not converge in +100000 iterations/);
                    assert.equal(picture.pathLength, 100000);
                    const [printedX, printedY] = /coordinates are:\r\n +(\S+), +(\S+)\r\n/
                        .exec(transcript)
                        .slice(1)
                        .map(Number);
                    assert.equal(picture.endingPoints.length, 1);
                    assert.equal(picture.endingPoints[0].class, "last-iterate");
                    assert.equal(Number(picture.endingPoints[0].x.toPrecision(7)), Number(printedX.toPrecision(7)));
                    assert.equal(Number(picture.endingPoints[0].y.toPrecision(7)), Number(printedY.toPrecision(7)));
                },
            },
        ];
        for (const { name, input, ending, check } of endings) {
            test(`planar_solver: the picture of ${name}`, async () => {
                const { page } = await openPage(launched.browser, "planar_solver");
                await page.evaluate((text) => window.solverPage.terminal.paste(text), input);
                const shown = await ended(page);
                assertLinuxBytes(shown, "planar_solver", input);
                await drawn(page, ending);
                const picture = await page.evaluate(() => {
                    const endingPoints = document.querySelectorAll(
                        "#picture .cycle-point, #picture .last-iterate, #picture .weber-point",
                    );
                    return {
                        pathLength: Number(document.querySelector("#picture .iterate-path")?.dataset.count ?? 0),
                        weightless: Array.from(document.querySelectorAll("#picture .weightless"), (element) => ({
                            number: Number(element.dataset.number),
                            weight: Number(element.dataset.weight),
                        })),
                        endingPoints: Array.from(endingPoints, (element) => ({
                            class: element.getAttribute("class"),
                            x: Number(element.dataset.x),
                            y: Number(element.dataset.y),
                        })),
                    };
                });
                check(picture, shown.transcript);
                await page.close();
            });
        }

        test("spatial_solver: the picture shows the points seen from above", async () => {
            const { page } = await openPage(launched.browser, "spatial_solver");
            await typeLines(page, spatialPair);
            assertLinuxBytes(await ended(page), "spatial_solver", asInput(spatialPair));
            await drawn(page, ".start-point");
            const picture = await page.evaluate(() =>
                Array.from(document.querySelectorAll("#picture .demand-point, #picture .start-point"), (element) => [
                    element.getAttribute("class"),
                    element.dataset.x,
                    element.dataset.y,
                    element.dataset.weight ?? "",
                ]),
            );
            assert.deepEqual(picture, [
                ["demand-point", "1", "2", "1"],
                ["demand-point", "-1", "0", "2"],
                ["start-point", "1", "1", ""],
            ]);
            await page.close();
        });
    });
}
