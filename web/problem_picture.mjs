// A picture of the problem a program solves, drawn in an SVG element from
// what the program reports as it stores it (the observation events of
// solver_program.mjs): the demand points read so far, each a disc whose area
// is proportional to its weight, the start point, the path of the iterates,
// and at the end the Weber point, or the points of the cycle the iteration
// ended in, or the last iterate when the iteration stopped at its cap.
//
// The picture shows x and y; a spatial problem is seen from above, its z left
// out. A point with a weight of zero or less (or not a number) has no area: it
// is drawn as a ring of the smallest disc's size. Values that are not finite
// are left out of the picture, and say so in its caption.

const svgNamespace = "http://www.w3.org/2000/svg";

// The largest disc's radius and the size of the markers, as fractions of the
// picture's span; the margin around the points, likewise.
const largestDiscRadius = 0.06;
const markerSize = 0.025;
const margin = 0.1;

function finitePoint(point) {
    return Number.isFinite(point.x) && Number.isFinite(point.y);
}

function hasArea(point) {
    return point.weight > 0 && Number.isFinite(point.weight);
}

export class ProblemPicture {
    // svg: the <svg> element to draw in; caption: an element for the text
    // that says what the picture leaves out.
    constructor(svg, caption) {
        this.svg = svg;
        this.caption = caption;
        this.reset();
    }

    // Forgets the problem, for a new run of the program.
    reset() {
        this.demandPoints = [];
        this.startPoint = null;
        this.iterates = [];
        this.ending = null;
        this.drawScheduled = false;
        this.draw();
    }

    // Takes one observation event of the program.
    observe(event) {
        switch (event.kind) {
            case "demand_point":
                this.demandPoints.push({ number: event.number, x: event.x, y: event.y, weight: event.weight });
                break;
            case "start_point":
                this.startPoint = { x: event.x, y: event.y };
                break;
            case "iteration":
                this.iterates.push({ x: event.x, y: event.y });
                break;
            case "solve_ended":
                this.ending = event;
                break;
            default:
                return;
        }
        this.scheduleDraw();
    }

    // One drawing for all the events of a moment: a solve reports every
    // iterate before the page gets its next turn.
    scheduleDraw() {
        if (this.drawScheduled) {
            return;
        }
        this.drawScheduled = true;
        setTimeout(() => {
            this.drawScheduled = false;
            this.draw();
        }, 0);
    }

    // The points the iteration ended on: the Weber point it converged to, the
    // last iterates that form the cycle, or the last iterate at the cap.
    endingPoints() {
        const ending = this.ending;
        if (ending === null) {
            return [];
        }
        if (ending.ending === "settled_cycle" || ending.ending === "unsettled_cycle") {
            const count = Math.max(1, Math.min(ending.cycleLength, this.iterates.length));
            return this.iterates.slice(this.iterates.length - count);
        }
        return [{ x: ending.x, y: ending.y }];
    }

    draw() {
        const svg = this.svg;
        while (svg.firstChild !== null) {
            svg.removeChild(svg.firstChild);
        }
        const endingPoints = this.endingPoints();
        const everyPoint = [...this.demandPoints, ...this.iterates, ...endingPoints];
        if (this.startPoint !== null) {
            everyPoint.push(this.startPoint);
        }
        const drawn = everyPoint.filter(finitePoint);
        const leftOut = everyPoint.length - drawn.length;
        this.caption.textContent =
            leftOut === 0 ? "" : `${leftOut} point${leftOut === 1 ? "" : "s"} with a coordinate that is not finite: not drawn.`;
        if (drawn.length === 0) {
            svg.setAttribute("viewBox", "-1 -1 2 2");
            return;
        }
        const scale = this.fitView(drawn);
        const largestWeight = Math.max(0, ...this.demandPoints.filter(hasArea).map((point) => point.weight));
        for (const point of this.demandPoints.filter(finitePoint)) {
            this.drawDemandPoint(point, largestWeight, scale);
        }
        const path = this.iterates.filter(finitePoint);
        if (path.length > 1) {
            this.add("polyline", {
                class: "iterate-path",
                points: path.map((point) => `${point.x},${-point.y}`).join(" "),
                "data-count": path.length,
            });
        }
        if (this.startPoint !== null && finitePoint(this.startPoint)) {
            const size = markerSize * scale;
            this.add("rect", {
                class: "start-point",
                x: this.startPoint.x - size,
                y: -this.startPoint.y - size,
                width: 2 * size,
                height: 2 * size,
                ...pointData(this.startPoint),
            }, `start point (${this.startPoint.x}, ${this.startPoint.y})`);
        }
        const endingClass = this.ending?.ending === "converged" ? "weber-point"
            : this.ending?.ending === "iteration_cap" ? "last-iterate" : "cycle-point";
        for (const point of endingPoints.filter(finitePoint)) {
            const size = markerSize * scale;
            this.add("path", {
                class: endingClass,
                d: `M ${point.x - size} ${-point.y} L ${point.x + size} ${-point.y} ` +
                    `M ${point.x} ${-point.y - size} L ${point.x} ${-point.y + size}`,
                ...pointData(point),
            }, `${endingClass.replace("-", " ")} (${point.x}, ${point.y})`);
        }
    }

    // Sets the view to hold every point with a margin; returns its span.
    fitView(points) {
        const xs = points.map((point) => point.x);
        const ys = points.map((point) => point.y);
        const left = Math.min(...xs);
        const right = Math.max(...xs);
        const bottom = Math.min(...ys);
        const top = Math.max(...ys);
        let span = Math.max(right - left, top - bottom);
        if (!(span > 0) || !Number.isFinite(span)) {
            span = Math.max(1, Math.abs(left), Math.abs(bottom));
        }
        const size = span * (1 + 2 * margin);
        const centreX = (left + right) / 2;
        const centreY = (bottom + top) / 2;
        this.svg.setAttribute("viewBox", `${centreX - size / 2} ${-centreY - size / 2} ${size} ${size}`);
        return span;
    }

    drawDemandPoint(point, largestWeight, scale) {
        const smallestRadius = markerSize * scale / 2;
        const radius = hasArea(point) && largestWeight > 0
            ? Math.max(smallestRadius / 4, largestDiscRadius * scale * Math.sqrt(point.weight / largestWeight))
            : smallestRadius;
        this.add("circle", {
            class: hasArea(point) ? "demand-point" : "demand-point weightless",
            cx: point.x,
            cy: -point.y,
            r: radius,
            ...pointData(point),
            "data-number": point.number,
            "data-weight": point.weight,
        }, `demand point ${point.number}: (${point.x}, ${point.y}), weight ${point.weight}`);
    }

    add(name, attributes, title) {
        const element = this.svg.ownerDocument.createElementNS(svgNamespace, name);
        for (const [attribute, value] of Object.entries(attributes)) {
            element.setAttribute(attribute, String(value));
        }
        if (title !== undefined) {
            const titleElement = this.svg.ownerDocument.createElementNS(svgNamespace, "title");
            titleElement.textContent = title;
            element.appendChild(titleElement);
        }
        this.svg.appendChild(element);
    }
}

// A point's coordinates as attributes, each the shortest decimal that reads
// back as the same number, for whoever checks the picture.
function pointData(point) {
    return { "data-x": point.x, "data-y": point.y };
}
