// The SVG elements of a drawing (picture_drawing.mjs): each part of the
// drawing as elements, made as plain records {name, attributes, children,
// text} in the order they are drawn, later ones on top, then put into the
// SVG element at once.
//
// The elements say what they show, for whoever checks the picture: each
// mark has its point's coordinates in data-x and data-y (a demand point also
// data-number and data-weight), each tick its value in data-value, each far
// place's arrow data-what, each note's line data-note; the SVG element's
// data-state, data-ending and data-exit-status are the drawing's, and its
// aria-label the text alternative.
const svgNamespace = "http://www.w3.org/2000/svg";

// A symbol in a line of text, the legend's and the notes' arrows: its half
// width in font sizes, a little below the height of a small letter.
const inlineSymbolSize = 0.42;

// The baseline of a line of text, in lines below its top.
const baseline = 0.8;

function element(name, attributes, children = [], text = undefined) {
    return { name, attributes, children, text };
}

// Pixels written with two decimals: finer than any screen shows.
function pixels(value) {
    return Math.round(value * 100) / 100;
}

// A point's pixels as a path writes them.
function pixelPair(x, y) {
    return `${pixels(x)} ${pixels(y)}`;
}

// A point's coordinates as attributes, each the shortest decimal that reads
// back as the same number.
function pointData(point) {
    return { "data-x": point.x, "data-y": point.y };
}

// A hover title, for the exact values.
function title(text) {
    return element("title", {}, [], text);
}

// The elements of the drawing, in one group.
export function sceneElements(drawing) {
    const children = drawing.texts.flatMap((text) => textBlock(text, drawing.lineHeight));
    if (drawing.plot !== null) {
        const { plot } = drawing;
        children.push(axes(plot, drawing), marks(plot, drawing));
        if (plot.label !== null) {
            children.push(...solutionLabel(plot.label, drawing.lineHeight));
        }
        children.push(...plot.pointers.map((pointer) => farPointer(pointer, drawing.fontSize)));
        children.push(notes(drawing.notes, drawing), legend(drawing.legend, drawing));
    }
    return element("g", { class: "picture-drawing", "font-size": drawing.fontSize }, children);
}

// The solution as printed, with its line to the mark where it lies away
// from it.
function solutionLabel(label, lineHeight) {
    const leader =
        label.leader === null
            ? []
            : [
                  element("path", {
                      class: "label-leader",
                      d: `M${pixelPair(label.leader.from.x, label.leader.from.y)} L${pixelPair(label.leader.to.x, label.leader.to.y)}`,
                  }),
              ];
    return [...leader, ...textBlock({ ...label, x: label.left, class: "solution-label halo" }, lineHeight)];
}

// Lines of text from `top` down, each at `x`.
function textBlock({ lines, x, top, class: textClass, anchor = "start" }, lineHeight) {
    return lines.map((line, index) =>
        element(
            "text",
            {
                class: textClass,
                x: pixels(x),
                y: pixels(top + (index + baseline) * lineHeight),
                ...(anchor === "start" ? {} : { "text-anchor": anchor }),
            },
            [],
            line,
        ),
    );
}

function axes(plot, { lineHeight }) {
    const { frame, tickLength, labelGap } = plot;
    const right = frame.left + frame.width;
    const bottom = frame.top + frame.height;
    const children = [
        element("rect", { class: "plot-frame", x: frame.left, y: frame.top, width: frame.width, height: frame.height }),
    ];
    for (const tick of plot.xTicks) {
        const x = pixels(tick.at);
        children.push(
            element("g", { class: "tick x-tick", "data-value": tick.value }, [
                element("line", { class: "grid-line", x1: x, y1: frame.top, x2: x, y2: bottom }),
                element("line", { class: "tick-mark", x1: x, y1: bottom, x2: x, y2: bottom + tickLength }),
                element(
                    "text",
                    {
                        class: "tick-label",
                        x,
                        y: pixels(bottom + tickLength + labelGap + baseline * lineHeight),
                        "text-anchor": "middle",
                    },
                    [],
                    tick.label,
                ),
            ]),
        );
    }
    for (const tick of plot.yTicks) {
        const y = pixels(tick.at);
        children.push(
            element("g", { class: "tick y-tick", "data-value": tick.value }, [
                element("line", { class: "grid-line", x1: frame.left, y1: y, x2: right, y2: y }),
                element("line", { class: "tick-mark", x1: frame.left - tickLength, y1: y, x2: frame.left, y2: y }),
                element(
                    "text",
                    {
                        class: "tick-label",
                        x: pixels(frame.left - tickLength - labelGap),
                        y,
                        dy: "0.35em",
                        "text-anchor": "end",
                    },
                    [],
                    tick.label,
                ),
            ]),
        );
    }
    for (const name of plot.axisNames) {
        const anchor = name.anchor === "start" ? {} : { "text-anchor": name.anchor };
        children.push(
            element(
                "text",
                { class: "axis-name halo", x: pixels(name.x), y: pixels(name.y), ...anchor },
                [],
                name.text,
            ),
        );
    }
    return element("g", { class: "axes" }, children);
}

// The demand points, the path, and the start point's and the ending's marks.
function marks(plot) {
    const children = plot.discs.map((disc) => {
        const { point } = disc;
        return element(
            "circle",
            {
                class: disc.weightless ? "demand-point weightless" : "demand-point",
                cx: pixels(disc.x),
                cy: pixels(disc.y),
                r: pixels(disc.radius),
                ...pointData(point),
                "data-number": point.number,
                "data-weight": point.weight,
            },
            [title(`demand point ${point.number}: (${point.x}, ${point.y}), weight ${point.weight}`)],
        );
    });
    children.push(
        element("path", {
            class: "iterate-path",
            d: plot.path.parts.map((part) => "M" + part.map((at) => pixelPair(at.x, at.y)).join(" L")).join(" "),
            "data-count": plot.path.count,
        }),
    );
    for (const mark of plot.marks) {
        children.push(
            element(
                "path",
                { class: mark.kind, d: markerPath(mark.kind, mark.at, plot.markerSize), ...pointData(mark.point) },
                [title(mark.title)],
            ),
        );
    }
    return element("g", { class: "plot" }, children);
}

// An arrow at the plot's edge toward a place outside it.
function farPointer(pointer, fontSize) {
    return element("g", { class: "far-pointer", "data-what": pointer.name, ...pointData(pointer.target) }, [
        element("path", { class: "far-arrow", d: arrowPath(pointer.tail, pointer.tip, fontSize / 2) }),
    ]);
}

// The notes' lines from their top down, a note's first line after a small
// arrow in the direction of its arrow in the plot, if it has one.
function notes({ left, top, indent, lines }, { fontSize, lineHeight }) {
    const size = inlineSymbolSize * fontSize;
    const children = [];
    lines.forEach((line, index) => {
        const middle = top + (index + 0.5) * lineHeight;
        if (line.arrow !== null) {
            const { x, y } = line.arrow;
            const length = Math.hypot(x, y);
            const centre = { x: left + size * 1.5, y: middle };
            const tail = { x: centre.x - (x / length) * size, y: centre.y - (y / length) * size };
            const tip = { x: centre.x + (x / length) * size, y: centre.y + (y / length) * size };
            children.push(element("path", { class: "far-arrow", d: arrowPath(tail, tip, size / 1.5) }));
        }
        children.push(
            element(
                "text",
                {
                    class: "far-note",
                    "data-note": line.note,
                    x: pixels(left + indent),
                    y: pixels(middle),
                    dy: "0.35em",
                },
                [],
                line.text,
            ),
        );
    });
    return element("g", { class: "far-notes" }, children);
}

function legend({ left, top, rows, symbolWidth }, { fontSize, lineHeight }) {
    const size = inlineSymbolSize * fontSize;
    const children = [];
    rows.forEach((row, index) => {
        const middle = top + (index + 0.5) * lineHeight;
        for (const entry of row.entries) {
            const x = left + entry.offset;
            const at = { x: x + symbolWidth / 2 - fontSize / 5, y: middle };
            children.push(
                element("g", { class: "legend-entry", "data-symbol": entry.symbol }, [
                    legendSymbol(entry.symbol, at, size),
                    element(
                        "text",
                        { class: "legend-text", x: pixels(x + symbolWidth), y: pixels(middle), dy: "0.35em" },
                        [],
                        entry.text,
                    ),
                ]),
            );
        }
    });
    return element("g", { class: "legend" }, children);
}

// The legend's symbol of a kind of mark, of `size` (half its width) at `at`.
function legendSymbol(symbol, at, size) {
    if (symbol.startsWith("demand-point")) {
        return element("circle", { class: symbol, cx: pixels(at.x), cy: pixels(at.y), r: pixels(size) });
    }
    if (symbol === "iterate-path") {
        return element("path", {
            class: symbol,
            d:
                `M${pixelPair(at.x - size * 1.4, at.y + size)} ` +
                `L${pixelPair(at.x, at.y - size)} L${pixelPair(at.x + size * 1.4, at.y)}`,
        });
    }
    return element("path", { class: symbol, d: markerPath(symbol, at, size) });
}

// The outline of a marker of `size` (half its width) centred at `at`: a
// square for the start point, a cross for the Weber point, a diamond for a
// cycle's point, a ring for the last iterate.
export function markerPath(kind, at, size) {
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

// The element of a record, with its children, in the document.
function svgElement(document, record) {
    const made = document.createElementNS(svgNamespace, record.name);
    for (const [attribute, value] of Object.entries(record.attributes)) {
        made.setAttribute(attribute, String(value));
    }
    if (record.text !== undefined) {
        made.textContent = record.text;
    }
    for (const child of record.children) {
        made.appendChild(svgElement(document, child));
    }
    return made;
}

// Draws the drawing in the SVG element, in place of what it showed, its
// coordinates the element's pixels.
export function drawScene(svg, drawing) {
    svg.setAttribute("viewBox", `0 0 ${drawing.width} ${drawing.height}`);
    svg.replaceChildren(svgElement(svg.ownerDocument, sceneElements(drawing)));
    svg.dataset.state = drawing.state;
    svg.dataset.ending = drawing.ending;
    svg.dataset.exitStatus = String(drawing.exitStatus);
    svg.setAttribute("aria-label", drawing.textAlternative);
}
