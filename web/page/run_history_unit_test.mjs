// The finished runs kept for saving: the newest, up to the count kept.
//   node --test web/page/run_history_unit_test.mjs
import assert from "node:assert/strict";
import test from "node:test";
import { keptRunCount, RunHistory } from "./run_history.mjs";

test("the newest runs are kept, newest first, and the oldest let go", () => {
    const history = new RunHistory();
    for (let number = 1; number <= keptRunCount + 2; ++number) {
        history.add({ number });
    }
    const kept = Array.from({ length: keptRunCount }, (_, index) => keptRunCount + 2 - index);
    assert.deepEqual(
        history.runs.map((run) => run.number),
        kept,
    );
    assert.equal(history.find(1), undefined);
    assert.equal(history.find(keptRunCount + 2).number, keptRunCount + 2);
});
