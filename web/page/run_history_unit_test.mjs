// The finished runs kept for saving: the newest, up to the count kept, and
// which of them are not saved yet.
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

test("a run counts as unsaved until one of its saves, and a run let go no longer counts", () => {
    const history = new RunHistory();
    assert.equal(history.hasUnsaved(), false);
    history.add({ number: 1 });
    assert.equal(history.hasUnsaved(), true);
    history.markSaved(1);
    assert.equal(history.hasUnsaved(), false);
    history.add({ number: 2 });
    assert.equal(history.hasUnsaved(), true);
    for (let number = 3; number < 3 + keptRunCount; ++number) {
        history.add({ number });
        history.markSaved(number);
    }
    assert.equal(history.find(2), undefined);
    assert.equal(history.hasUnsaved(), false);
});
