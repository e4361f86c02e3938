// The solution's field as the picture writes it, against the fields of the
// user's guide's table and against the Linux program's solution line for the
// same singles.
//   SOLVER_LINUX_PROGRAM_DIRECTORY=build node --test web/tests/fixed_field_text_unit_test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { test } from "node:test";
import { solutionFieldText } from "../fixed_field_text.mjs";

const linuxPrograms = path.resolve(process.env.SOLVER_LINUX_PROGRAM_DIRECTORY ?? "build");
const single = Math.fround;

test("the fields of known values", () => {
    const cases = [
        [1.5, "  1.50000000"],
        [-0.25, " -0.25000000"],
        [0, "  0.00000000"],
        [-0, "  0.00000000"],
        [1 / 3, "  0.33333334"],
        [2 / 3, "  0.66666670"],
        [Math.PI, "  3.14159300"],
        [12.345678, " 12.34568000"],
        [-45.678901, "-45.67890100"],
        [123.45678, "123.45680000"],
        [999.99994, "999.99993000"],
        [1000, "************"],
        [-99.999992, "-99.99999200"],
        [-100, "************"],
        [6.0e-9, "  0.00000001"],
        [-6.0e-9, " -0.00000001"],
        [-4.0e-9, "  0.00000000"],
        [1.0e-5, "  0.00001000"],
        [Infinity, "         INF"],
        [-Infinity, "        -INF"],
    ];
    for (const [value, field] of cases) {
        assert.equal(solutionFieldText(single(value)), field, String(value));
    }
    assert.equal(solutionFieldText(NaN), null);
});

// Singles of every magnitude the field shows, both signs, from a fixed seed,
// and those where rounding carries or the field overflows.
function testedSingles() {
    const values = [
        999.99997, -99.999996, 99.999995, 9.9999999, 0.99999999, 5e-9, -5e-9, 1.5e-8, 0.12345675,
    ];
    let seed = 20240917;
    const random = () => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed / 2147483648;
    };
    while (values.length < 150) {
        const magnitude = 10 ** (-10 + 14 * random());
        values.push(random() < 0.3 ? -magnitude : magnitude);
    }
    return values.map(single);
}

test("the fields the Linux program prints for the same singles", () => {
    const values = testedSingles();
    for (let i = 0; i < values.length; i += 3) {
        // One demand point of weight 1: the solution is the point itself.
        const [x, y, z] = values.slice(i, i + 3).map((value) => value.toPrecision(9));
        const run = spawnSync(path.join(linuxPrograms, "spatial_solver"), {
            input: `1\n${x}\n${y}\n${z}\n1\n0 0 0\n\n`,
        });
        assert.equal(run.status, 0, run.stderr.toString());
        const line = /coordinates are\r\n(.{38})\r\n/.exec(run.stdout.toString("latin1"))[1];
        assert.equal(
            values
                .slice(i, i + 3)
                .map(solutionFieldText)
                .join(","),
            line,
            `for ${x}, ${y}, ${z}`,
        );
    }
});
