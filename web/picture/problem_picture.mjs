// A picture of the problem a program solves, drawn in an SVG element from
// what the program reports as it stores it (the observation events of
// solver_program.mjs): the demand points read so far, each a disc whose area
// is proportional to its weight, the start point, the path of the iterates,
// and the ending as the program reports it: the Weber point with its
// coordinates as printed, when the program says it converged; the points of
// the cycle the iterates repeat, or the last iterate at the iteration's cap,
// when it says it did not. Axes with a scale, a legend and a heading say what
// is drawn; before the first point the picture says what will appear.
//
// The picture shows x and y; a spatial problem is seen from above, z left out,
// and the picture says so. A point with a weight of zero or less (or not a
// number) has no area: it is drawn as a dashed ring. Values that are not
// finite are left out of the picture, and the caption says so. The view is
// fitted to the demand points and to what lies near them
// (picture_geometry.mjs): a start point or iterates far away are pointed to
// at the picture's edge, with a note of where they are.
//
// The SVG's coordinates are the element's own pixels: the picture is drawn
// again when the element changes size, so that its text keeps its size on a
// phone and on a wide screen. When it has drawn, the element's data-state
// says what it shows ("empty", "problem", "ended") and data-ending how the
// solve ended.
import { blockBeside, boundingBox, clippedPath, edgePointToward, farTargets } from "./picture_geometry.mjs";
import { fittedBox, isVisible, pathBox, plotLayout, roundedText, toPixel } from "./picture_geometry.mjs";
import { visibleBox } from "./picture_geometry.mjs";

const svgNamespace = "http://www.w3.org/2000/svg";

// The size drawn for until the element reports its own.
const defaultSize = { width: 480, height: 480 };

// The least time between two drawings, in milliseconds: while a long solve
// reports its iterates, the picture is drawn at most four times a second,
// each drawing a few milliseconds for 100 000 iterates, so that the page's
// thread stays free for the terminal; an event after a pause is drawn at
// once.
const drawingInterval = 250;

// The text's size in pixels: 12 in a phone's picture, growing with the
// picture up to 18 on a wide screen.
const smallestFontSize = 12;
const largestFontSize = 18;
const pixelsPerFontPixel = 40;

// The width of a character of the picture's sans-serif text, in font sizes:
// a little above the average of its letters and digits, so that the room
// made for a text holds it.
const characterWidth = 0.6;

// The height of a line of text, in font sizes.
const lineSpacing = 1.3;

// A note's text starts after its arrow, this many font sizes from the left.
const noteIndent = 1.6;

// A symbol in a line of text, the legend's and the notes' arrows: its half
// width in font sizes, a little below the height of a small letter.
const inlineSymbolSize = 0.42;

// The largest demand point's disc: its radius as a share of the shorter side
// of the room for the plot. The smallest radius a disc is given, in font
// sizes. A marker's half width: at least `markerFontShare` of the font size,
// and `markerShare` of the room's shorter side in a large picture.
const largestDiscShare = 0.05;
const smallestDiscRadius = 0.2;
const markerFontShare = 0.55;
const markerShare = 0.012;

// How a solve's ending is drawn and named, by the ending the program reports.
// A settled cycle is reported as converged, and drawn so.
const endingMarks = {
    converged: { mark: "weber-point", name: "Weber point", converged: true },
    settled_cycle: { mark: "weber-point", name: "Weber point", converged: true },
    unsettled_cycle: { mark: "cycle-point", name: "cycle point", converged: false },
    iteration_cap: { mark: "last-iterate", name: "last iterate", converged: false },
};

// How an ending event is drawn and named; undefined before the solve ends.
function endingOf(event) {
    return event === null ? undefined : endingMarks[event.ending];
}

function isFinitePoint(point) {
    return Number.isFinite(point.x) && Number.isFinite(point.y);
}

function hasArea(point) {
    return point.weight > 0 && Number.isFinite(point.weight);
}

function plural(count, word) {
    return `${count} ${word}${count === 1 ? "" : "s"}`;
}

// The words of `text` in lines of at most `width` pixels, as `measure` finds
// them; a word longer than a line has a line of its own.
function wrappedLines(text, width, measure) {
    const lines = [];
    let line = "";
    for (const word of text.split(" ")) {
        const longer = line === "" ? word : `${line} ${word}`;
        if (line !== "" && measure(longer) > width) {
            lines.push(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines.push(line);
    return lines;
}

// The solution line as the picture writes it: the fields as the program
// printed them, without the blanks they are padded with, "(2.83908340,
// 4.71650310)", "(************, -0.50000000)" or "(-NaN, -NaN)".
function solutionText(solutionLine) {
    return `(${solutionLine
        .split(",")
        .map((field) => field.trim())
        .join(", ")})`;
}

export class ProblemPicture {
    // svg: the <svg> element to draw in; caption: an element for the text
    // that says what the picture leaves out; options.dimension: 3 for the
    // spatial program, whose problem is seen from above (2 by default).
    constructor(svg, caption, options = {}) {
        this.svg = svg;
        this.caption = caption;
        this.dimension = options.dimension ?? 2;
        this.size = defaultSize;
        this.lastDrawing = -Infinity;
        if (typeof ResizeObserver === "function") {
            new ResizeObserver((entries) => this.resized(entries[entries.length - 1].contentRect)).observe(svg);
        }
        this.reset();
    }

    // Forgets the problem, for a new run of the program.
    reset() {
        this.demandPoints = [];
        this.startPoint = null;
        this.iterates = { x: [], y: [] }; // a path (picture_geometry.mjs)
        this.ending = null;
        this.solutionLine = null;
        this.textWidths = new Map(); // the texts measured at this size in this run
        this.drawScheduled = false;
        this.draw();
    }

    // Takes one observation event of the program, its iterations packed as
    // the worker posts them (observation_queue.mjs).
    observe(event) {
        switch (event.kind) {
            case "demand_point":
                this.demandPoints.push({
                    number: event.number,
                    x: event.x,
                    y: event.y,
                    weight: event.weight,
                });
                break;
            case "start_point":
                this.startPoint = { x: event.x, y: event.y };
                break;
            case "iterations":
                for (let i = 0; i < event.x.length; ++i) {
                    this.iterates.x.push(event.x[i]);
                    this.iterates.y.push(event.y[i]);
                }
                break;
            case "solve_ended":
                this.ending = event;
                break;
            default:
                return;
        }
        this.scheduleDraw();
    }

    // Takes the solution line as the program printed it, without its line
    // end, to write beside the solution's mark.
    solutionPrinted(line) {
        this.solutionLine = line;
        this.scheduleDraw();
    }

    // Draws again for the element's new size, in whole pixels.
    resized(rectangle) {
        const width = Math.round(rectangle.width);
        const height = Math.round(rectangle.height);
        if (width > 0 && height > 0 && (width !== this.size.width || height !== this.size.height)) {
            this.size = { width, height };
            // A text's width, in the picture's units, changes a little with the
            // scale the browser lays it out at.
            this.textWidths = new Map();
            this.scheduleDraw();
        }
    }

    // One drawing for all the events of a moment, and no sooner than
    // `drawingInterval` after the last.
    scheduleDraw() {
        if (this.drawScheduled) {
            return;
        }
        this.drawScheduled = true;
        setTimeout(
            () => {
                this.drawScheduled = false;
                this.draw();
            },
            Math.max(0, this.lastDrawing + drawingInterval - performance.now()),
        );
    }

    // The points the iteration ended on: the point the program reports, or
    // every point of the cycle the iterates repeat.
    endingPoints() {
        if (this.ending === null) {
            return [];
        }
        if (this.ending.ending === "unsettled_cycle") {
            const iterateCount = this.iterates.x.length;
            const count = Math.max(1, Math.min(this.ending.cycleLength, iterateCount));
            return Array.from({ length: count }, (_, index) => ({
                x: this.iterates.x[iterateCount - count + index],
                y: this.iterates.y[iterateCount - count + index],
            }));
        }
        return [{ x: this.ending.x, y: this.ending.y }];
    }

    draw() {
        this.lastDrawing = performance.now();
        const scene = new Scene(this.svg, this.size, this.textWidths);
        this.caption.textContent = this.leftOutNotes().join(" ");
        const room = this.drawHeading(scene);
        const demandPoints = this.demandPoints.filter(isFinitePoint);
        const start = this.startPoint !== null && isFinitePoint(this.startPoint) ? this.startPoint : null;
        if (demandPoints.length === 0 && start === null) {
            this.drawHint(scene, room);
            this.finishDrawing(scene, "empty", ["The picture is empty: no demand point has been read."]);
            return;
        }
        const description = this.drawProblem(scene, room, demandPoints, start);
        this.finishDrawing(scene, this.ending === null ? "problem" : "ended", description);
    }

    // What the caption says the picture leaves out: the points of the
    // problem and the iterates that are not drawn, and the solution.
    leftOutNotes() {
        const given = this.startPoint === null ? this.demandPoints : [...this.demandPoints, this.startPoint];
        let leftOut = given.filter((point) => !isFinitePoint(point)).length;
        for (let i = 0; i < this.iterates.x.length; ++i) {
            if (!isFinitePoint({ x: this.iterates.x[i], y: this.iterates.y[i] })) {
                leftOut += 1;
            }
        }
        const notes = [];
        if (leftOut > 0) {
            notes.push(`${plural(leftOut, "point")} with a coordinate that is not finite: not drawn.`);
        }
        if (this.ending !== null && !isFinitePoint(this.ending)) {
            const solution = this.printedSolution();
            notes.push(
                `The solution${solution === null ? "" : ` ${solution}`} has a coordinate that is not finite: not drawn.`,
            );
        }
        return notes;
    }

    // The solution as printed, once the program has printed it, else null.
    printedSolution() {
        return this.solutionLine === null ? null : solutionText(this.solutionLine);
    }

    // The heading's lines at the top; returns the room left below them.
    drawHeading(scene) {
        const { width, height } = this.size;
        let top = scene.margin;
        for (const line of this.headingLines()) {
            const measure = (text) => scene.measure(text, line.class);
            const lines = wrappedLines(line.text, width - 2 * scene.margin, measure);
            top = scene.textLines(null, lines, scene.margin, top, { class: line.class });
        }
        top += scene.margin / 2;
        return {
            left: scene.margin,
            top,
            width: width - 2 * scene.margin,
            height: height - top - scene.margin,
        };
    }

    // The problem in `room`: the plot with its axes and marks, below it the
    // notes on what lies outside the view, and the legend at the bottom.
    // Returns the text alternative's sentences.
    drawProblem(scene, room, demandPoints, start) {
        const endingPoints = this.endingPoints();
        const legend = scene.legendRows(this.legendEntries(demandPoints, endingPoints), room.width);
        const groups = {
            start: start === null ? [] : [start],
            ending: endingPoints.filter(isFinitePoint),
            path: this.iterates,
        };
        const core = boundingBox(demandPoints.length > 0 ? demandPoints : [start]);
        const box = fittedBox(core, [boundingBox(groups.start), boundingBox(groups.ending), pathBox(groups.path)]);
        const { plotRoom, layout, pointers, noteLines } = this.layOut(scene, room, legend, box, groups);
        scene.axes(layout);
        const solution = this.drawMarks(scene, layout, demandPoints, start, endingPoints);
        const directions = pointers.map((pointer) => scene.pointer(layout.plot, layout.view, pointer));
        const notesTop = plotRoom.top + plotRoom.height + scene.margin;
        scene.notes(noteLines, directions, room.left, notesTop);
        const notesHeight = noteLines.length === 0 ? 0 : noteLines.length * scene.lineHeight + scene.margin;
        scene.legend(legend, room.left, notesTop + notesHeight);
        return this.describe(demandPoints, start, layout, solution, pointers);
    }

    // The plot's room, layout and markers' sizes, and the places outside the
    // view with their notes' lines. The notes go between the plot and the
    // legend; how many lines they take depends on the view, and the view on
    // the room they leave: laid out again until the room holds them (twice
    // at most, as a note's text hardly changes with the view).
    layOut(scene, room, legend, box, groups) {
        const tickLabelWidth = (text) => scene.measure(text, "tick-label");
        for (let reserved = 0; ;) {
            const notesHeight = reserved === 0 ? 0 : reserved * scene.lineHeight + scene.margin;
            const plotRoom = {
                ...room,
                height: room.height - legend.height - scene.margin - notesHeight,
            };
            const shorterSide = Math.min(plotRoom.width, plotRoom.height);
            scene.largestRadius = largestDiscShare * shorterSide;
            scene.markerSize = Math.max(markerFontShare * scene.fontSize, markerShare * shorterSide);
            const padding = scene.largestRadius + scene.fontSize;
            const layout = plotLayout(plotRoom, box, padding, tickLabelWidth, scene.lineHeight);
            const pointers = this.farPointers(layout.view, groups, endingOf(this.ending));
            const noteLines = scene.noteLines(pointers.map(farNote), room.width);
            if (noteLines.length <= reserved) {
                return { plotRoom, layout, pointers, noteLines };
            }
            reserved = noteLines.length;
        }
    }

    // The demand points, the path, the start point and the ending's marks
    // that the view shows, and the solution as printed beside its mark;
    // returns that text, or null.
    drawMarks(scene, layout, demandPoints, start, endingPoints) {
        const view = layout.view;
        const plot = scene.group({ class: "plot" });
        const largestWeight = Math.max(0, ...demandPoints.filter(hasArea).map((point) => point.weight));
        for (const point of demandPoints) {
            const radius =
                hasArea(point) && largestWeight > 0
                    ? Math.max(
                          smallestDiscRadius * scene.fontSize,
                          scene.largestRadius * Math.sqrt(point.weight / largestWeight),
                      )
                    : scene.markerSize;
            scene.demandPoint(plot, toPixel(view, point), radius, point);
        }
        scene.path(plot, clippedPath(this.iterates, view), this.iterates.x.length);
        if (start !== null && isVisible(view, start)) {
            const title = `start point (${start.x}, ${start.y})`;
            scene.mark(plot, "start-point", toPixel(view, start), start, title);
        }
        const ending = endingOf(this.ending);
        if (ending === undefined) {
            return null;
        }
        for (const point of endingPoints.filter((point) => isFinitePoint(point) && isVisible(view, point))) {
            const title = `${ending.name} (${point.x}, ${point.y})`;
            scene.mark(plot, ending.mark, toPixel(view, point), point, title);
        }
        const solution = this.printedSolution();
        const reported = { x: this.ending.x, y: this.ending.y };
        if (solution !== null && isFinitePoint(reported) && isVisible(view, reported)) {
            scene.solutionLabel(toPixel(view, reported), solution, layout.plot);
        }
        return solution;
    }

    // Says what the picture shows: its state, its ending and its text
    // alternative.
    finishDrawing(scene, state, description) {
        scene.finish();
        this.svg.dataset.state = state;
        this.svg.dataset.ending = this.ending?.ending ?? "";
        this.svg.setAttribute("aria-label", this.textAlternative(description));
    }

    // The heading's lines: the view, for a spatial problem, and once the
    // solve has ended the program's words for the ending and what they mean
    // here; while the points are read, how many there are.
    headingLines() {
        const lines = [];
        if (this.dimension === 3) {
            lines.push({ text: "Seen from above: x and y; z is not drawn.", class: "view-note" });
        }
        const ending = this.ending;
        if (ending === null) {
            if (this.demandPoints.length > 0) {
                lines.push({
                    text: `${plural(this.demandPoints.length, "demand point")} read.`,
                    class: "heading",
                });
            }
            return lines;
        }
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
        return lines;
    }

    // The empty picture's hint, in the middle of the room: what it is
    // waiting for, then what will appear.
    drawHint(scene, room) {
        const paragraphs = [
            { text: "No demand point yet.", class: "hint hint-title" },
            {
                text:
                    "Each point appears here as the program reads it, " +
                    "then the start point, the iterates and the solution.",
                class: "hint",
            },
        ];
        const width = Math.min(room.width, 28 * scene.fontSize);
        const wrapped = paragraphs.map((paragraph) => ({
            ...paragraph,
            lines: wrappedLines(paragraph.text, width, (text) => scene.measure(text, paragraph.class)),
        }));
        const lineCount = wrapped.reduce((count, paragraph) => count + paragraph.lines.length, 0);
        let top = room.top + (room.height - lineCount * scene.lineHeight) / 2;
        for (const paragraph of wrapped) {
            top = scene.textLines(null, paragraph.lines, room.left + room.width / 2, top, {
                class: paragraph.class,
                "text-anchor": "middle",
            });
        }
    }

    // What the legend explains: the kinds of marks that are drawn.
    legendEntries(demandPoints, endingPoints) {
        const entries = [];
        if (demandPoints.some(hasArea)) {
            entries.push({ symbol: "demand-point", text: "demand point, area by weight" });
        }
        if (demandPoints.some((point) => !hasArea(point))) {
            entries.push({ symbol: "demand-point weightless", text: "weight 0 or less" });
        }
        if (this.startPoint !== null) {
            entries.push({ symbol: "start-point", text: "start point" });
        }
        if (this.iterates.x.length > 1) {
            entries.push({ symbol: "iterate-path", text: "iterates" });
        }
        const ending = endingOf(this.ending);
        if (ending !== undefined && endingPoints.some(isFinitePoint)) {
            entries.push({ symbol: ending.mark, text: ending.name });
        }
        return entries;
    }

    // The places outside the view that the picture points to, each with
    // its name: the start point, the ending's points, the farthest iterate.
    farPointers(view, groups, ending) {
        const places = farTargets(view, groups);
        const name = (place) => {
            if (place.what === "start") {
                return "start point";
            }
            if (place.what === "path") {
                return "farthest iterate";
            }
            return place.count > 1 ? `${place.count} ${ending.name}s` : ending.name;
        };
        return places.map((place) => ({ ...place, name: name(place) }));
    }

    // The text alternative: what is drawn, in words.
    describe(demandPoints, start, layout, solution, pointers) {
        const visible = visibleBox(layout.view);
        const range = (low, high, step) =>
            `from ${roundedText(low, step.exponent)} to ${roundedText(high, step.exponent)}`;
        const weightless = demandPoints.some((point) => !hasArea(point));
        const sentences = [
            `${plural(demandPoints.length, "demand point")}` +
                `${weightless ? ", some with a weight of 0 or less" : ""}.`,
            `The axes show x ${range(visible.left, visible.right, layout.xStep)} ` +
                `and y ${range(visible.bottom, visible.top, layout.yStep)}.`,
        ];
        if (start !== null) {
            sentences.push(
                `Start point at about (${roundedText(start.x, layout.xStep.exponent)}, ` +
                    `${roundedText(start.y, layout.yStep.exponent)}).`,
            );
        }
        if (this.iterates.x.length > 0) {
            sentences.push(`The path of ${plural(this.iterates.x.length, "iterate")}.`);
        }
        sentences.push(
            ...this.headingLines()
                .filter((line) => line.class !== "view-note")
                .map((line) => line.text),
        );
        if (this.ending !== null && solution !== null) {
            sentences.push(`The solution printed is ${solution}.`);
        }
        for (const pointer of pointers) {
            sentences.push(`${capitalised(farNote(pointer))}.`);
        }
        return sentences;
    }

    textAlternative(sentences) {
        const view = this.dimension === 3 ? ", seen from above: x and y, z not drawn" : "";
        return [`Picture of the problem${view}.`, ...sentences].join(" ");
    }
}

function capitalised(text) {
    return text[0].toUpperCase() + text.slice(1);
}

// A far place's note: what lies there, how far and where, rounded.
function farNote(pointer) {
    const { target, distance, exponent } = pointer;
    return (
        `${pointer.name} off the picture, about ${roundedText(distance, exponent)} away, ` +
        `near (${roundedText(target.x, exponent)}, ${roundedText(target.y, exponent)})`
    );
}

// A point's coordinates as attributes, each the shortest decimal that reads
// back as the same number, for whoever checks the picture.
function pointData(point) {
    return { "data-x": point.x, "data-y": point.y };
}

// Pixels written with two decimals: finer than any screen shows.
function pixels(value) {
    return Math.round(value * 100) / 100;
}

// A point's pixels as a path writes them.
function pixelPair(x, y) {
    return `${pixels(x)} ${pixels(y)}`;
}

// The elements of one drawing, appended to the SVG element in the order they
// are made, so that later ones are drawn on top.
class Scene {
    // Empties the SVG element and sets its coordinates to its pixels.
    // textWidths: the widths of the texts measured before at this size, kept
    // from one drawing to the next.
    constructor(svg, { width, height }, textWidths) {
        while (svg.firstChild !== null) {
            svg.removeChild(svg.firstChild);
        }
        svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
        this.document = svg.ownerDocument;
        this.fontSize = Math.min(
            largestFontSize,
            Math.max(smallestFontSize, Math.min(width, height) / pixelsPerFontPixel),
        );
        this.lineHeight = lineSpacing * this.fontSize;
        this.margin = this.fontSize / 2;
        // The sizes of the marks, set for the room the plot has.
        this.markerSize = markerFontShare * this.fontSize;
        this.largestRadius = 0;
        this.root = this.element("g", { class: "picture-drawing", "font-size": this.fontSize });
        svg.appendChild(this.root);
        this.ruler = this.add(null, "text", { visibility: "hidden" });
        this.textWidths = textWidths;
        this.measure = (text, textClass = "") => this.textWidth(text, textClass);
    }

    // The width of a text of the class, in pixels, as the browser lays it
    // out; estimated where the element is not laid out (not displayed). A
    // text measured before is not measured again: each measurement lays out
    // the drawing made so far, which for a few dozen texts holds the page's
    // thread longer than the rest of the drawing.
    textWidth(text, textClass) {
        const key = `${textClass}\n${text}`;
        const known = this.textWidths.get(key);
        if (known !== undefined) {
            return known;
        }
        this.ruler.setAttribute("class", textClass);
        this.ruler.textContent = text;
        const width = typeof this.ruler.getComputedTextLength === "function" ? this.ruler.getComputedTextLength() : 0;
        if (width > 0 || text === "") {
            this.textWidths.set(key, width);
            return width;
        }
        return text.length * characterWidth * this.fontSize;
    }

    // Ends the drawing: the ruler goes.
    finish() {
        this.ruler.remove();
    }

    element(name, attributes, text) {
        const element = this.document.createElementNS(svgNamespace, name);
        for (const [attribute, value] of Object.entries(attributes)) {
            element.setAttribute(attribute, String(value));
        }
        if (text !== undefined) {
            element.textContent = text;
        }
        return element;
    }

    add(parent, name, attributes, text) {
        const element = this.element(name, attributes, text);
        (parent ?? this.root).appendChild(element);
        return element;
    }

    group(attributes) {
        return this.add(null, "g", attributes);
    }

    // Lines of text from `top` down, each at `x`; returns the bottom.
    textLines(parent, lines, x, top, attributes) {
        let y = top;
        for (const line of lines) {
            this.add(parent, "text", { x: pixels(x), y: pixels(y + 0.8 * this.lineHeight), ...attributes }, line);
            y += this.lineHeight;
        }
        return y;
    }

    // A hover title, for the exact values.
    titled(element, title) {
        this.add(element, "title", {}, title);
    }

    axes(layout) {
        const { plot, view, tickLength, labelGap } = layout;
        const axes = this.group({ class: "axes" });
        const right = plot.left + plot.width;
        const bottom = plot.top + plot.height;
        this.add(axes, "rect", {
            class: "plot-frame",
            x: plot.left,
            y: plot.top,
            width: plot.width,
            height: plot.height,
        });
        for (const tick of layout.xTicks) {
            const x = pixels(toPixel(view, { x: tick.value, y: 0 }).x);
            const mark = this.add(axes, "g", { class: "tick x-tick", "data-value": tick.value });
            this.add(mark, "line", { class: "grid-line", x1: x, y1: plot.top, x2: x, y2: bottom });
            this.add(mark, "line", {
                class: "tick-mark",
                x1: x,
                y1: bottom,
                x2: x,
                y2: bottom + tickLength,
            });
            if (tick.labelled) {
                const y = bottom + tickLength + labelGap + 0.8 * this.lineHeight;
                this.add(mark, "text", { class: "tick-label", x, y: pixels(y), "text-anchor": "middle" }, tick.label);
            }
        }
        for (const tick of layout.yTicks) {
            const y = pixels(toPixel(view, { x: 0, y: tick.value }).y);
            const mark = this.add(axes, "g", { class: "tick y-tick", "data-value": tick.value });
            this.add(mark, "line", { class: "grid-line", x1: plot.left, y1: y, x2: right, y2: y });
            this.add(mark, "line", {
                class: "tick-mark",
                x1: plot.left - tickLength,
                y1: y,
                x2: plot.left,
                y2: y,
            });
            if (tick.labelled) {
                const x = plot.left - tickLength - labelGap;
                this.add(
                    mark,
                    "text",
                    { class: "tick-label", x: pixels(x), y, dy: "0.35em", "text-anchor": "end" },
                    tick.label,
                );
            }
        }
        // The axes' names at their ends, inside the frame.
        const inset = this.fontSize / 3;
        this.add(
            axes,
            "text",
            {
                class: "axis-name halo",
                x: pixels(right - inset),
                y: pixels(bottom - inset),
                "text-anchor": "end",
            },
            "x",
        );
        this.add(
            axes,
            "text",
            {
                class: "axis-name halo",
                x: pixels(plot.left + inset),
                y: pixels(plot.top + inset + 0.8 * this.fontSize),
            },
            "y",
        );
    }

    demandPoint(parent, at, radius, point) {
        const element = this.add(parent, "circle", {
            class: hasArea(point) ? "demand-point" : "demand-point weightless",
            cx: pixels(at.x),
            cy: pixels(at.y),
            r: pixels(radius),
            ...pointData(point),
            "data-number": point.number,
            "data-weight": point.weight,
        });
        this.titled(element, `demand point ${point.number}: (${point.x}, ${point.y}), weight ${point.weight}`);
    }

    // The parts of the iterates' path that the plot shows; `count` iterates.
    path(parent, parts, count) {
        this.add(parent, "path", {
            class: "iterate-path",
            d: parts.map((part) => "M" + part.map((at) => pixelPair(at.x, at.y)).join(" L")).join(" "),
            "data-count": count,
        });
    }

    // A marker of one of the kinds the legend names, centred at `at`.
    mark(parent, kind, at, point, title) {
        const element = this.add(parent, "path", {
            class: kind,
            d: markerPath(kind, at, this.markerSize),
            ...pointData(point),
        });
        this.titled(element, title);
    }

    // Lines of text of the class in a block beside the pixel `at`, inside
    // `rectangle`: on the side `preference` asks for where there is room.
    textBeside(parent, text, textClass, at, offset, rectangle, preference) {
        const measure = (line) => this.measure(line, textClass);
        const lines = wrappedLines(text, rectangle.width, measure);
        const width = Math.max(...lines.map(measure));
        const height = lines.length * this.lineHeight;
        const corner = blockBeside(at, width, height, offset, rectangle, preference);
        this.textLines(parent, lines, corner.left, corner.top, { class: `${textClass} halo` });
    }

    // The solution as printed, beside its mark: to the upper right, or where
    // the plot has room for it.
    solutionLabel(at, text, plot) {
        const offset = this.markerSize + this.fontSize / 3;
        this.textBeside(null, text, "solution-label", at, offset, plot, {
            preferRight: true,
            preferBelow: false,
        });
    }

    // An arrow at the plot's edge toward a place outside it; returns its
    // direction.
    pointer(plot, view, pointer) {
        const from = toPixel(view, pointer.middle);
        const to = toPixel(view, pointer.target);
        // Clear of the corners, where the axes' names are.
        const inset = 1.5 * this.fontSize;
        const inner = {
            left: plot.left + inset,
            top: plot.top + inset,
            width: plot.width - 2 * inset,
            height: plot.height - 2 * inset,
        };
        const tip = edgePointToward(inner, from, to.x - from.x, to.y - from.y);
        const length = 2 * this.fontSize;
        const reach = Math.hypot(tip.x - from.x, tip.y - from.y);
        const tail = {
            x: tip.x + ((from.x - tip.x) * length) / reach,
            y: tip.y + ((from.y - tip.y) * length) / reach,
        };
        const group = this.add(null, "g", {
            class: "far-pointer",
            "data-what": pointer.name,
            ...pointData(pointer.target),
        });
        this.add(group, "path", { class: "far-arrow", d: arrowPath(tail, tip, this.fontSize / 2) });
        return { x: tip.x - tail.x, y: tip.y - tail.y };
    }

    // Each note's lines, wrapped to `width` after the room for its arrow:
    // {text, note, first}: the note's index, and whether the line is its
    // first.
    noteLines(notes, width) {
        const measure = (text) => this.measure(text, "far-note");
        return notes.flatMap((note, index) =>
            wrappedLines(note, width - noteIndent * this.fontSize, measure).map((text, line) => ({
                text,
                note: index,
                first: line === 0,
            })),
        );
    }

    // The notes' lines from `top` down, each note's first line after a small
    // arrow in the direction of its arrow in the plot.
    notes(lines, directions, left, top) {
        const group = this.group({ class: "far-notes" });
        const size = inlineSymbolSize * this.fontSize;
        lines.forEach((line, index) => {
            const middle = top + (index + 0.5) * this.lineHeight;
            if (line.first) {
                const { x, y } = directions[line.note];
                const length = Math.hypot(x, y);
                const centre = { x: left + size * 1.5, y: middle };
                const tail = {
                    x: centre.x - (x / length) * size,
                    y: centre.y - (y / length) * size,
                };
                const tip = {
                    x: centre.x + (x / length) * size,
                    y: centre.y + (y / length) * size,
                };
                this.add(group, "path", {
                    class: "far-arrow",
                    d: arrowPath(tail, tip, size / 1.5),
                });
            }
            this.add(
                group,
                "text",
                {
                    class: "far-note",
                    "data-note": line.note,
                    x: pixels(left + noteIndent * this.fontSize),
                    y: pixels(middle),
                    dy: "0.35em",
                },
                line.text,
            );
        });
    }

    // The legend's entries in rows that fit `width`: each a symbol and its
    // words.
    legendRows(entries, width) {
        const symbolWidth = 1.4 * this.fontSize;
        const gap = this.fontSize;
        const rows = [];
        let row = null;
        for (const entry of entries) {
            const entryWidth = symbolWidth + this.measure(entry.text, "legend-text");
            if (row === null || row.width + gap + entryWidth > width) {
                row = { width: -gap, entries: [] };
                rows.push(row);
            }
            row.entries.push({ ...entry, offset: row.width + gap });
            row.width += gap + entryWidth;
        }
        return { rows, height: rows.length * this.lineHeight, symbolWidth };
    }

    legend(legend, left, top) {
        const group = this.group({ class: "legend" });
        legend.rows.forEach((row, index) => {
            const middle = top + (index + 0.5) * this.lineHeight;
            for (const entry of row.entries) {
                const x = left + entry.offset;
                const item = this.add(group, "g", {
                    class: "legend-entry",
                    "data-symbol": entry.symbol,
                });
                const at = { x: x + legend.symbolWidth / 2 - this.fontSize / 5, y: middle };
                const symbolSize = inlineSymbolSize * this.fontSize;
                if (entry.symbol.startsWith("demand-point")) {
                    this.add(item, "circle", {
                        class: entry.symbol,
                        cx: pixels(at.x),
                        cy: pixels(at.y),
                        r: pixels(symbolSize),
                    });
                } else if (entry.symbol === "iterate-path") {
                    this.add(item, "path", {
                        class: entry.symbol,
                        d:
                            `M${pixelPair(at.x - symbolSize * 1.4, at.y + symbolSize)} ` +
                            `L${pixelPair(at.x, at.y - symbolSize)} ` +
                            `L${pixelPair(at.x + symbolSize * 1.4, at.y)}`,
                    });
                } else {
                    this.add(item, "path", {
                        class: entry.symbol,
                        d: markerPath(entry.symbol, at, symbolSize),
                    });
                }
                this.add(
                    item,
                    "text",
                    {
                        class: "legend-text",
                        x: pixels(x + legend.symbolWidth),
                        y: pixels(middle),
                        dy: "0.35em",
                    },
                    entry.text,
                );
            }
        });
    }
}

// The outline of a marker of `size` (half its width) centred at `at`: a
// square for the start point, a cross for the Weber point, a diamond for a
// cycle's point, a ring for the last iterate.
function markerPath(kind, at, size) {
    const x = pixels(at.x);
    const y = pixels(at.y);
    const s = pixels(size);
    switch (kind) {
        case "start-point":
            return `M${x - s} ${y - s} h${2 * s} v${2 * s} h${-2 * s} Z`;
        case "weber-point":
            return `M${x - s} ${y} h${2 * s} M${x} ${y - s} v${2 * s}`;
        case "cycle-point":
            return `M${x} ${y - s} L${x + s} ${y} L${x} ${y + s} L${x - s} ${y} Z`;
        default:
            return `M${x - s} ${y} a${s} ${s} 0 1 0 ${2 * s} 0 a${s} ${s} 0 1 0 ${-2 * s} 0 Z`;
    }
}

// A line from `tail` to `tip` with a head of `size`.
function arrowPath(tail, tip, size) {
    const length = Math.hypot(tip.x - tail.x, tip.y - tail.y);
    const ux = (tip.x - tail.x) / length;
    const uy = (tip.y - tail.y) / length;
    // The head's two sides, back along the line and out to either side.
    const side = (sign) =>
        pixelPair(tip.x - ux * size * 1.6 + sign * uy * size, tip.y - uy * size * 1.6 - sign * ux * size);
    const tipPair = pixelPair(tip.x, tip.y);
    return `M${pixelPair(tail.x, tail.y)} L${tipPair} M${side(1)} L${tipPair} L${side(-1)}`;
}
