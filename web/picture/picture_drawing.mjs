// What the picture of a problem shows, and where, in the picture's pixels:
// from the problem as the program has reported it so far, the picture's size
// and a measure of its texts, the drawing that picture_scene.mjs turns into
// SVG elements. No document is needed: the picture's geometry
// (picture_geometry.mjs) places the plot and its marks, picture_text.mjs
// breaks the texts into lines.
//
// The picture shows the demand points, each a disc whose area is
// proportional to its weight, the start point, the path of the iterates, and
// the ending as the program reports it: the Weber point with its coordinates
// as printed, when the program says it converged; the points of the cycle the
// iterates repeat, or the last iterate at the iteration's cap, when it says
// it did not; and how the run ended, by its exit status, a stop by Ctrl+C or
// the program's error report. Axes with a scale, a legend and a heading say
// what is drawn; before the first point the picture says what will appear.
//
// The picture shows x and y; a spatial problem is seen from above, z left
// out, and the picture says so. A point with a weight of zero or less (or
// not a number) has no area: it is drawn as a dashed ring. Values that are
// not finite are left out of the picture, and the caption says so. The view
// is fitted to the demand points and to what lies near them: a start point
// or iterates far away are pointed to at the picture's edge, with a note of
// where they are. The legend names only what can be seen; a path too short
// to see at the picture's scale is named in a note instead. The printed
// solution is beside its mark, placed where it covers least, or in a note
// when its mark is not drawn or it does not fit beside it.
//
// The problem, a record the picture keeps (problem_picture.mjs):
//   {dimension: 2 or 3, demandPoints: [{number, x, y, weight}],
//    startPoint: {x, y} or null, iterates: a path (picture_geometry.mjs),
//    solveEnding: the program's solve_ended event or null,
//    solutionLine: the solution line as printed or null,
//    report: what the program wrote to standard error,
//    runEnding: {status, fault} once the run has ended, else null}
//   status: the exit status, or null when the program failed with `fault`.
//
// The drawing, a record of what to draw, in pixels (y downwards):
//   {width, height, fontSize, lineHeight,
//    state: "empty", "problem" or "ended" (the solve has ended),
//    ending: the solve's ending or "", exitStatus: the run's or "",
//    textAlternative, caption: what the picture leaves out,
//    texts: [{lines, x, top, class, anchor}]: the heading's and the hint's
//      lines, from `top` down, each at `x`, "start" or "middle" anchored;
//    plot: null, or {frame, tickLength, labelGap, xTicks, yTicks (each
//      {value, label, at}), axisNames: [{text, x, y, anchor}],
//      discs: [{point, x, y, radius, weightless}], path: {parts, count},
//      markerSize, marks: [{kind, at, point, title}],
//      pointers: [{name, target, tail, tip, box}],
//      label: null or {lines, left, top, width, height, leader: null or {from, to}}};
//    notes: null, or {left, top, indent, lines: [{text, note, arrow}]}: each
//      note's lines, its text `indent` from the left, `arrow` the direction
//      of its pointer on its first line, else null;
//    legend: null, or {left, top, rows, symbolWidth}: each row's entries
//      {symbol, text, offset}}
import { boundingBox, clippedPath, edgePointToward, farTargets, fittedBox } from "./picture_geometry.mjs";
import { isVisible, labelPlace, pathBox, plotLayout, roundedText, toPixel, visibleBox } from "./picture_geometry.mjs";
import { capitalised, plural, reportMessage, solutionText, wrappedLines } from "./picture_text.mjs";
import { stoppedStatus } from "../program/solver_program.mjs";

// The text's size in pixels: 12 in a phone's picture, growing with the
// picture up to 18 on a wide screen.
const smallestFontSize = 12;
const largestFontSize = 18;
const pixelsPerFontPixel = 40;

// The height of a line of text, in font sizes.
const lineSpacing = 1.3;

// A note's text starts after its arrow, this many font sizes from the left.
const noteIndent = 1.6;

// The legend's symbol and the gap between its entries, in font sizes.
const legendSymbolWidth = 1.4;
const legendGap = 1;

// The largest demand point's disc: its radius as a share of the shorter side
// of the room for the plot. The smallest radius a disc is given, in font
// sizes. A marker's half width: at least `markerFontShare` of the font size,
// and `markerShare` of the room's shorter side in a large picture.
const largestDiscShare = 0.05;
const smallestDiscRadius = 0.2;
const markerFontShare = 0.55;
const markerShare = 0.012;

// The far places' arrows: clear of the plot's corners by this many font
// sizes, where the axes' names are, and this many long.
const pointerInset = 1.5;
const pointerLength = 2;

// How a solve's ending is drawn and named, by the ending the program reports.
// A settled cycle is reported as converged, and drawn so.
const endingMarks = {
    converged: { mark: "weber-point", name: "Weber point", converged: true },
    settled_cycle: { mark: "weber-point", name: "Weber point", converged: true },
    unsettled_cycle: { mark: "cycle-point", name: "cycle point", converged: false },
    iteration_cap: { mark: "last-iterate", name: "last iterate", converged: false },
};

// The size of the picture's text in pixels, for a picture of `size`.
export function pictureFontSize({ width, height }) {
    return Math.min(largestFontSize, Math.max(smallestFontSize, Math.min(width, height) / pixelsPerFontPixel));
}

function isFinitePoint(point) {
    return Number.isFinite(point.x) && Number.isFinite(point.y);
}

function hasArea(point) {
    return point.weight > 0 && Number.isFinite(point.weight);
}

// The drawing of `problem` in a picture of `size` ({width, height}, whole
// pixels); `measure(text, textClass)` is a text's width in pixels.
export function pictureDrawing(problem, size, measure) {
    const fontSize = pictureFontSize(size);
    const finiteIterates = finiteCount(problem.iterates);
    const metrics = { fontSize, lineHeight: lineSpacing * fontSize, margin: fontSize / 2, measure };
    const { texts, room } = headingTexts(headingLines(problem), size, metrics);
    const drawing = {
        ...size,
        fontSize,
        lineHeight: metrics.lineHeight,
        ending: problem.solveEnding?.ending ?? "",
        exitStatus: problem.runEnding?.status ?? "",
        caption: leftOutNotes(problem, finiteIterates).join(" "),
    };
    const demandPoints = problem.demandPoints.filter(isFinitePoint);
    const startPoint = problem.startPoint;
    const start = startPoint !== null && isFinitePoint(startPoint) ? startPoint : null;
    if (demandPoints.length === 0 && start === null) {
        return {
            ...drawing,
            state: "empty",
            texts: [...texts, ...hintTexts(problem, room, metrics)],
            plot: null,
            notes: null,
            legend: null,
            textAlternative: textAlternative(problem, [
                "The picture is empty: no demand point has been read.",
                ...headingSentences(problem),
            ]),
        };
    }
    const { sentences, ...shown } = problemContents(problem, room, metrics, demandPoints, start, finiteIterates);
    return {
        ...drawing,
        state: problem.solveEnding === null ? "problem" : "ended",
        texts,
        ...shown,
        textAlternative: textAlternative(problem, sentences),
    };
}

// The heading's lines: the view, for a spatial problem; once the solve has
// ended, the program's words for the ending and what they mean here; while
// the points are read, how many there are; and once the run has ended, how.
function headingLines(problem) {
    const lines = [];
    if (problem.dimension === 3) {
        lines.push({ text: "Seen from above: x and y; z is not drawn.", class: "view-note" });
    }
    const ending = problem.solveEnding;
    if (ending !== null) {
        const converged = endingMarks[ending.ending]?.converged ?? false;
        const count = ending.iterationCount;
        lines.push({
            text: `Problem ${converged ? "converged" : "did not converge"} in ${count} iterations.`,
            class: "heading",
        });
        if (ending.ending === "unsettled_cycle") {
            lines.push({
                text: `The iterates repeat a cycle of ${ending.cycleLength} points.`,
                class: "ending-note",
            });
        } else if (ending.ending === "iteration_cap") {
            lines.push({
                text: `The iteration stopped at its limit of ${count} iterations.`,
                class: "ending-note",
            });
        }
    } else if (problem.demandPoints.length > 0) {
        lines.push({ text: `${plural(problem.demandPoints.length, "demand point")} read.`, class: "heading" });
    }
    if (problem.runEnding !== null) {
        lines.push({ text: runEndingText(problem), class: "run-ending" });
    }
    return lines;
}

// How the run ended: by Ctrl+C, during the solve or not; by the program's
// error report; or normally.
function runEndingText(problem) {
    const { status, fault } = problem.runEnding;
    if (status === null) {
        return `The program failed: ${fault}`;
    }
    if (status === stoppedStatus) {
        const iterateCount = problem.iterates.x.length;
        const during =
            problem.solveEnding === null && iterateCount > 0
                ? ` during the solve (${plural(iterateCount, "iterate")} drawn)`
                : "";
        return `Stopped by Ctrl+C${during}: exit status ${status}.`;
    }
    const message = reportMessage(problem.report);
    if (message !== null) {
        return `The program reported "${message}": exit status ${status}.`;
    }
    return `The program ended: exit status ${status}.`;
}

// The heading's lines at the top, as texts; and the room left below them.
function headingTexts(heading, { width, height }, metrics) {
    const { margin, lineHeight, measure } = metrics;
    const texts = [];
    let top = margin;
    for (const line of heading) {
        const lines = wrappedLines(line.text, width - 2 * margin, (text) => measure(text, line.class));
        texts.push({ lines, x: margin, top, class: line.class, anchor: "start" });
        top += lines.length * lineHeight;
    }
    top += margin / 2;
    return { texts, room: { left: margin, top, width: width - 2 * margin, height: height - top - margin } };
}

// The empty picture's hint, in the middle of the room: what it is waiting
// for and what will appear, or, once the run has ended, that nothing came.
function hintTexts(problem, room, { fontSize, lineHeight, measure }) {
    const paragraphs =
        problem.runEnding === null
            ? [
                  { text: "No demand point yet.", class: "hint hint-title" },
                  {
                      text:
                          "Each point appears here as the program reads it, " +
                          "then the start point, the iterates and the solution.",
                      class: "hint",
                  },
              ]
            : [{ text: "No demand point was read.", class: "hint hint-title" }];
    const width = Math.min(room.width, 28 * fontSize);
    const wrapped = paragraphs.map((paragraph) => ({
        ...paragraph,
        lines: wrappedLines(paragraph.text, width, (text) => measure(text, paragraph.class)),
    }));
    const lineCount = wrapped.reduce((count, paragraph) => count + paragraph.lines.length, 0);
    let top = room.top + (room.height - lineCount * lineHeight) / 2;
    return wrapped.map((paragraph) => {
        const text = { lines: paragraph.lines, x: room.left + room.width / 2, top, class: paragraph.class };
        top += paragraph.lines.length * lineHeight;
        return { ...text, anchor: "middle" };
    });
}

// The points the iteration ended on: the point the program reports, or
// every point of the cycle the iterates repeat.
function endingPoints(problem) {
    const ending = problem.solveEnding;
    if (ending === null) {
        return [];
    }
    if (ending.ending === "unsettled_cycle") {
        const iterates = problem.iterates;
        const iterateCount = iterates.x.length;
        const count = Math.max(1, Math.min(ending.cycleLength, iterateCount));
        return Array.from({ length: count }, (_, index) => ({
            x: iterates.x[iterateCount - count + index],
            y: iterates.y[iterateCount - count + index],
        }));
    }
    return [{ x: ending.x, y: ending.y }];
}

// The sizes of the marks for the room the plot has: the largest disc's
// radius and a marker's half width.
function markSizes(plotRoom, { fontSize }) {
    const shorterSide = Math.min(plotRoom.width, plotRoom.height);
    return {
        largestRadius: largestDiscShare * shorterSide,
        markerSize: Math.max(markerFontShare * fontSize, markerShare * shorterSide),
    };
}

// What the view shows of the start point, the ending's points and the path.
// The path, of `finiteIterates` points that can be drawn, is seen where it
// reaches into the view and spans at least a marker's width; else it lies
// under the marks at its ends, and `shortPath` gives its span and its points.
function seenInView(view, groups, iteratesBox, finiteIterates, markerSize, reported) {
    const visible = visibleBox(view);
    const reachesIn =
        finiteIterates > 1 &&
        iteratesBox.left <= visible.right &&
        iteratesBox.right >= visible.left &&
        iteratesBox.bottom <= visible.top &&
        iteratesBox.top >= visible.bottom;
    const span = reachesIn ? Math.max(iteratesBox.right - iteratesBox.left, iteratesBox.top - iteratesBox.bottom) : 0;
    const long = reachesIn && span * view.scale >= 2 * markerSize;
    return {
        start: groups.start.filter((point) => isVisible(view, point)),
        ending: groups.ending.filter((point) => isVisible(view, point)),
        reported: reported !== null && isFinitePoint(reported) && isVisible(view, reported),
        path: long,
        shortPath: reachesIn && !long ? { span, finiteIterates } : null,
    };
}

// How many points of a path are finite.
function finiteCount(path) {
    let count = 0;
    for (let i = 0; i < path.x.length; ++i) {
        if (Number.isFinite(path.x[i]) && Number.isFinite(path.y[i])) {
            count += 1;
        }
    }
    return count;
}

// The plot with its marks in `room`, below it the notes and the legend. The
// notes and the legend take the room they need below the plot; what they
// hold depends on the view, and the view on the room they leave: laid out
// again with the room they needed until it holds them (the second time is
// nearly always the last: they hardly change with the view). The solution's
// label is placed last, among the marks; where it does not fit beside its
// mark, clear of it, all is laid out again with the label as a note.
function problemContents(problem, room, metrics, demandPoints, start, finiteIterates) {
    const ending = problem.solveEnding;
    const groups = {
        start: start === null ? [] : [start],
        ending: endingPoints(problem).filter(isFinitePoint),
        path: problem.iterates,
    };
    const iteratesBox = pathBox(groups.path);
    const core = boundingBox(demandPoints.length > 0 ? demandPoints : [start]);
    const box = fittedBox(core, [boundingBox(groups.start), boundingBox(groups.ending), iteratesBox]);
    const solution = problem.solutionLine === null ? null : solutionText(problem.solutionLine);
    const reported = ending === null ? null : { x: ending.x, y: ending.y };
    const tickLabelWidth = (text) => metrics.measure(text, "tick-label");
    const layOut = (labelAsNote) => {
        for (let reserved = 0; ;) {
            const plotRoom = { ...room, height: room.height - metrics.margin - reserved };
            const sizes = markSizes(plotRoom, metrics);
            const padding = sizes.largestRadius + metrics.fontSize;
            const layout = plotLayout(plotRoom, box, padding, tickLabelWidth, metrics.lineHeight);
            const seen = seenInView(layout.view, groups, iteratesBox, finiteIterates, sizes.markerSize, reported);
            const farPlaces = farPointers(layout.view, groups, ending);
            const labelled = solution !== null && seen.reported && !labelAsNote;
            const notes = noteTexts(farPlaces, seen.shortPath, labelled ? null : solution);
            const noteLines = notes.all.flatMap((note, index) =>
                wrappedLines(note, room.width - noteIndent * metrics.fontSize, (text) =>
                    metrics.measure(text, "far-note"),
                ).map((text, line) => ({ text, note: index, first: line === 0 })),
            );
            const legend = legendRows(legendEntries(demandPoints, seen, ending), room.width, metrics);
            const notesHeight = noteLines.length === 0 ? 0 : noteLines.length * metrics.lineHeight + metrics.margin;
            if (notesHeight + legend.height <= reserved) {
                return { plotRoom, layout, sizes, seen, farPlaces, labelled, notes, noteLines, notesHeight, legend };
            }
            reserved = notesHeight + legend.height;
        }
    };
    let laidOut = layOut(false);
    let plot = plotContents(problem, laidOut, metrics, demandPoints, solution, reported);
    if (laidOut.labelled && plot.label === null) {
        laidOut = layOut(true);
        plot = plotContents(problem, laidOut, metrics, demandPoints, solution, reported);
    }
    const notesTop = laidOut.plotRoom.top + laidOut.plotRoom.height + metrics.margin;
    const directions = plot.pointers.map(({ tail, tip }) => ({ x: tip.x - tail.x, y: tip.y - tail.y }));
    return {
        plot,
        notes: {
            left: room.left,
            top: notesTop,
            indent: noteIndent * metrics.fontSize,
            lines: laidOut.noteLines.map(({ text, note, first }) => ({
                text,
                note,
                arrow: first && note < directions.length ? directions[note] : null,
            })),
        },
        legend: { ...laidOut.legend, left: room.left, top: notesTop + laidOut.notesHeight },
        sentences: describe(problem, demandPoints, start, laidOut.layout, laidOut.notes, solution),
    };
}

// What the notes below the plot say: where each far place lies, that the
// path is too short to see, and the solution as printed where no label
// beside its mark gives it; `all` of them in that order, the far places'
// first, so that a note's index is its pointer's.
function noteTexts(farPlaces, shortPath, printed) {
    const far = farPlaces.map(farNote);
    let path = null;
    if (shortPath !== null) {
        const { span, finiteIterates } = shortPath;
        // The span to two significant digits.
        path =
            span === 0
                ? `The ${finiteIterates} iterates are one point.`
                : `The ${finiteIterates} iterates span ${roundedText(span, Math.floor(Math.log10(span)) - 1)}: ` +
                  "too little to see at this scale.";
    }
    const solution = printed === null ? null : `The program printed ${printed}.`;
    return { far, path, all: [...far, path, solution].filter((note) => note !== null) };
}

// The plot's frame, ticks and marks in pixels: the demand points' discs, the
// path, the start point's and the ending's marks that the view shows, the
// arrows toward the far places, and the solution's label.
function plotContents(problem, laidOut, metrics, demandPoints, solution, reported) {
    const { layout, sizes, seen, farPlaces } = laidOut;
    const { view, plot: frame } = layout;
    const { fontSize } = metrics;
    const largestWeight = Math.max(0, ...demandPoints.filter(hasArea).map((point) => point.weight));
    const discs = demandPoints.map((point) => {
        const at = toPixel(view, point);
        const radius =
            hasArea(point) && largestWeight > 0
                ? Math.max(smallestDiscRadius * fontSize, sizes.largestRadius * Math.sqrt(point.weight / largestWeight))
                : sizes.markerSize;
        return { point, x: at.x, y: at.y, radius, weightless: !hasArea(point) };
    });
    const path = { parts: clippedPath(problem.iterates, view), count: problem.iterates.x.length };
    const marks = seen.start.map((point) => ({
        kind: "start-point",
        at: toPixel(view, point),
        point,
        title: `start point (${point.x}, ${point.y})`,
    }));
    const ending = endingMarks[problem.solveEnding?.ending];
    for (const point of ending === undefined ? [] : seen.ending) {
        marks.push({
            kind: ending.mark,
            at: toPixel(view, point),
            point,
            title: `${ending.name} (${point.x}, ${point.y})`,
        });
    }
    const pointers = farPlaces.map((place) => pointerArrow(frame, view, place, fontSize));
    const axisNames = axisNamesOf(frame, metrics);
    const contents = {
        frame,
        tickLength: layout.tickLength,
        labelGap: layout.labelGap,
        xTicks: layout.xTicks.map((tick) => ({ ...tick, at: toPixel(view, { x: tick.value, y: 0 }).x })),
        yTicks: layout.yTicks.map((tick) => ({ ...tick, at: toPixel(view, { x: 0, y: tick.value }).y })),
        axisNames,
        discs,
        path,
        markerSize: sizes.markerSize,
        marks,
        pointers,
        label: null,
    };
    if (laidOut.labelled) {
        const at = toPixel(view, reported);
        const others = [
            ...marks
                .filter((mark) => mark.at.x !== at.x || mark.at.y !== at.y)
                .map((mark) => squareAround(mark.at, sizes.markerSize)),
            ...pointers.map((pointer) => pointer.box),
            ...axisNames.map((name) => name.box),
        ];
        contents.label = solutionLabel(solution, at, frame, contents, others, metrics);
    }
    return contents;
}

// The square of half width `size` centred at `at`.
function squareAround(at, size) {
    return { left: at.x - size, top: at.y - size, width: 2 * size, height: 2 * size };
}

// The solution as printed, in one line inside the frame, a margin from its
// edges, beside its mark at `at` where it covers least (labelPlace); null
// where it is wider than the frame, or every place beside the mark would
// cover it.
function solutionLabel(solution, at, frame, contents, others, { fontSize, lineHeight, margin, measure }) {
    const room = {
        left: frame.left + margin,
        top: frame.top + margin,
        width: frame.width - 2 * margin,
        height: frame.height - 2 * margin,
    };
    const width = measure(solution, "solution-label");
    if (width > room.width) {
        return null;
    }
    const markerSize = contents.markerSize;
    const gap = markerSize + fontSize / 3;
    // The mark with its stroke, and a little air.
    const keepClear = squareAround(at, markerSize + fontSize / 6);
    const place = labelPlace({
        at,
        width,
        height: lineHeight,
        gap,
        lineHeight,
        room,
        keepClear,
        discs: contents.discs,
        pathParts: contents.path.parts,
        marks: others,
    });
    if (place === null) {
        return null;
    }
    // A label more than half a line farther out than the nearest places is
    // joined to its mark by a line, from the mark's edge to the label's
    // nearest point.
    const nearest = {
        x: Math.min(Math.max(at.x, place.left), place.left + place.width),
        y: Math.min(Math.max(at.y, place.top), place.top + place.height),
    };
    const away = Math.max(Math.abs(nearest.x - at.x), Math.abs(nearest.y - at.y));
    const leader =
        away > gap + lineHeight / 2
            ? { from: edgePointToward(keepClear, at, nearest.x - at.x, nearest.y - at.y), to: nearest }
            : null;
    return { lines: [solution], ...place, leader };
}

// The axes' names at their ends, inside the frame, each with the box it
// takes.
function axisNamesOf(frame, { fontSize, measure }) {
    const inset = fontSize / 3;
    const right = frame.left + frame.width;
    const bottom = frame.top + frame.height;
    const x = { text: "x", x: right - inset, y: bottom - inset, anchor: "end" };
    const y = { text: "y", x: frame.left + inset, y: frame.top + inset + 0.8 * fontSize, anchor: "start" };
    const box = (name) => {
        const width = measure(name.text, "axis-name");
        const left = name.anchor === "end" ? name.x - width : name.x;
        return { left, top: name.y - 0.8 * fontSize, width, height: fontSize };
    };
    return [x, y].map((name) => ({ ...name, box: box(name) }));
}

// The arrow at the frame's edge toward a far place: from its tail to its
// tip, which lies on the edge of the frame's inner part, clear of the
// corners; with the box it takes.
function pointerArrow(frame, view, place, fontSize) {
    const from = toPixel(view, place.middle);
    const to = toPixel(view, place.target);
    const inset = pointerInset * fontSize;
    const inner = {
        left: frame.left + inset,
        top: frame.top + inset,
        width: frame.width - 2 * inset,
        height: frame.height - 2 * inset,
    };
    const tip = edgePointToward(inner, from, to.x - from.x, to.y - from.y);
    const length = pointerLength * fontSize;
    const reach = Math.hypot(tip.x - from.x, tip.y - from.y);
    const tail = {
        x: tip.x + ((from.x - tip.x) * length) / reach,
        y: tip.y + ((from.y - tip.y) * length) / reach,
    };
    const head = fontSize / 2;
    const left = Math.min(tail.x, tip.x) - head;
    const top = Math.min(tail.y, tip.y) - head;
    const box = { left, top, width: Math.abs(tip.x - tail.x) + 2 * head, height: Math.abs(tip.y - tail.y) + 2 * head };
    return { name: place.name, target: place.target, tail, tip, box };
}

// The places outside the view that the picture points to, each with its
// name: the start point, the ending's points, the farthest iterate.
function farPointers(view, groups, solveEnding) {
    const ending = endingMarks[solveEnding?.ending];
    const name = (place) => {
        if (place.what === "start") {
            return "start point";
        }
        if (place.what === "path") {
            return "farthest iterate";
        }
        return place.count > 1 ? `${place.count} ${ending.name}s` : ending.name;
    };
    return farTargets(view, groups).map((place) => ({ ...place, name: name(place) }));
}

// A far place's note: what lies there, how far and where, rounded.
function farNote(place) {
    const { target, distance, exponent } = place;
    return (
        `${place.name} off the picture, about ${roundedText(distance, exponent)} away, ` +
        `near (${roundedText(target.x, exponent)}, ${roundedText(target.y, exponent)})`
    );
}

// What the legend explains: the kinds of marks that can be seen.
function legendEntries(demandPoints, seen, solveEnding) {
    const entries = [];
    if (demandPoints.some(hasArea)) {
        entries.push({ symbol: "demand-point", text: "demand point, area by weight" });
    }
    if (demandPoints.some((point) => !hasArea(point))) {
        entries.push({ symbol: "demand-point weightless", text: "weight 0 or less" });
    }
    if (seen.start.length > 0) {
        entries.push({ symbol: "start-point", text: "start point" });
    }
    if (seen.path) {
        entries.push({ symbol: "iterate-path", text: "iterates" });
    }
    const ending = endingMarks[solveEnding?.ending];
    if (ending !== undefined && seen.ending.length > 0) {
        entries.push({ symbol: ending.mark, text: ending.name });
    }
    return entries;
}

// The legend's entries in rows that fit `width`: each a symbol and its
// words, at its offset from the row's start.
function legendRows(entries, width, { fontSize, lineHeight, measure }) {
    const symbolWidth = legendSymbolWidth * fontSize;
    const gap = legendGap * fontSize;
    const rows = [];
    let row = null;
    for (const entry of entries) {
        const entryWidth = symbolWidth + measure(entry.text, "legend-text");
        if (row === null || row.width + gap + entryWidth > width) {
            row = { width: -gap, entries: [] };
            rows.push(row);
        }
        row.entries.push({ ...entry, offset: row.width + gap });
        row.width += gap + entryWidth;
    }
    return { rows, height: rows.length * lineHeight, symbolWidth };
}

// What the caption says the picture leaves out: the points of the problem
// and the iterates that are not drawn (all but `finiteIterates`), and the
// solution.
function leftOutNotes(problem, finiteIterates) {
    const given = problem.startPoint === null ? problem.demandPoints : [...problem.demandPoints, problem.startPoint];
    const leftOut = given.filter((point) => !isFinitePoint(point)).length + problem.iterates.x.length - finiteIterates;
    const notes = [];
    if (leftOut > 0) {
        notes.push(`${plural(leftOut, "point")} with a coordinate that is not finite: not drawn.`);
    }
    if (problem.solveEnding !== null && !isFinitePoint(problem.solveEnding)) {
        const solution = problem.solutionLine === null ? "" : ` ${solutionText(problem.solutionLine)}`;
        notes.push(`The solution${solution} has a coordinate that is not finite: not drawn.`);
    }
    return notes;
}

// The text alternative's sentences for a problem: what is drawn, in words,
// and then the heading's.
function describe(problem, demandPoints, start, layout, notes, solution) {
    const visible = visibleBox(layout.view);
    const range = (low, high, step) => `from ${roundedText(low, step.exponent)} to ${roundedText(high, step.exponent)}`;
    const weightless = demandPoints.some((point) => !hasArea(point));
    const sentences = [
        `${plural(demandPoints.length, "demand point")}${weightless ? ", some with a weight of 0 or less" : ""}.`,
        `The axes show x ${range(visible.left, visible.right, layout.xStep)} ` +
            `and y ${range(visible.bottom, visible.top, layout.yStep)}.`,
    ];
    if (start !== null) {
        sentences.push(
            `Start point at about (${roundedText(start.x, layout.xStep.exponent)}, ` +
                `${roundedText(start.y, layout.yStep.exponent)}).`,
        );
    }
    const iterateCount = problem.iterates.x.length;
    if (iterateCount > 0) {
        sentences.push(`The path of ${plural(iterateCount, "iterate")}.`);
    }
    if (notes.path !== null) {
        sentences.push(notes.path);
    }
    sentences.push(...headingSentences(problem));
    if (problem.solveEnding !== null && solution !== null) {
        sentences.push(`The solution printed is ${solution}.`);
    }
    sentences.push(...notes.far.map((note) => `${capitalised(note)}.`));
    return sentences;
}

// The heading's lines as sentences of the text alternative, but the view
// and the run's ending, with which the text alternative begins and ends.
function headingSentences(problem) {
    return headingLines(problem)
        .filter((line) => line.class === "heading" || line.class === "ending-note")
        .map((line) => line.text);
}

function textAlternative(problem, sentences) {
    const view = problem.dimension === 3 ? ", seen from above: x and y, z not drawn" : "";
    const runEnding = problem.runEnding === null ? [] : [runEndingText(problem)];
    return [`Picture of the problem${view}.`, ...sentences, ...runEnding].join(" ");
}
