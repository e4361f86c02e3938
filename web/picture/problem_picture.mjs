// The picture of the problem a program solves, in an SVG element: it takes
// what the program reports as it runs and draws it (picture_drawing.mjs says
// what is drawn and where, picture_scene.mjs makes the elements).
//
// What the page tells it, in the order the run gives it:
//   reset()                     a new run begins: the picture is empty
//   observe(event)              an observation of the program, its iterations
//                               packed as the worker posts them
//                               (observation_queue.mjs)
//   solutionPrinted(line)       the solution line as printed, without its
//                               line end (solution_line.mjs)
//   errorWritten(bytes)         bytes the program wrote to standard error:
//                               its error report
//   runEnded(status, fault)     the run's exit status (130 after Ctrl+C), or
//                               null and the fault when the program failed
//
// The SVG's coordinates are the element's own pixels, so that its text keeps
// its size on a phone and on a wide screen. Nothing is drawn until the
// element reports its size; then the picture is drawn at once, before the
// browser shows it, and again when the size changes or the element is
// displayed again. While a long solve reports its iterates, the picture is
// drawn at most four times a second.
import { drawScene } from "./picture_scene.mjs";
import { pictureDrawing, pictureFontSize } from "./picture_drawing.mjs";

const svgNamespace = "http://www.w3.org/2000/svg";

// The least time between two drawings, in milliseconds: a drawing takes a
// few milliseconds for 100 000 iterates, so that the page's thread stays free
// for the terminal; an event after a pause is drawn at once.
const drawingInterval = 250;

// The width of a character of the picture's sans-serif text, in font sizes,
// for a text the browser has not laid out: a little above the average of its
// letters and digits, so that the room made for a text holds it.
const characterWidth = 0.6;

export class ProblemPicture {
    // svg: the <svg> element to draw in; caption: an element for the text
    // that says what the picture leaves out; options.dimension: 3 for the
    // spatial program, whose problem is seen from above (2 by default).
    constructor(svg, caption, options = {}) {
        this.svg = svg;
        this.caption = caption;
        this.dimension = options.dimension ?? 2;
        this.size = null; // until the element reports it
        this.hidden = false;
        this.lastDrawing = -Infinity;
        this.drawScheduled = false;
        // A hidden text that measures the texts, in the picture while it is drawn.
        this.ruler = svg.ownerDocument.createElementNS(svgNamespace, "text");
        this.ruler.setAttribute("visibility", "hidden");
        new ResizeObserver((entries) => this.resized(entries[entries.length - 1].contentRect)).observe(svg);
        this.reset();
    }

    reset() {
        this.problem = {
            dimension: this.dimension,
            demandPoints: [],
            startPoint: null,
            iterates: { x: [], y: [] },
            solveEnding: null,
            solutionLine: null,
            report: "",
            runEnding: null,
        };
        this.textWidths = new Map(); // the texts measured at this size in this run
        this.scheduleDraw();
    }

    observe(event) {
        const problem = this.problem;
        switch (event.kind) {
            case "demand_point":
                problem.demandPoints.push({ number: event.number, x: event.x, y: event.y, weight: event.weight });
                break;
            case "start_point":
                problem.startPoint = { x: event.x, y: event.y };
                break;
            case "iterations":
                for (let i = 0; i < event.x.length; ++i) {
                    problem.iterates.x.push(event.x[i]);
                    problem.iterates.y.push(event.y[i]);
                }
                break;
            case "solve_ended":
                problem.solveEnding = event;
                break;
            default:
                return;
        }
        this.scheduleDraw();
    }

    solutionPrinted(line) {
        this.problem.solutionLine = line;
        this.scheduleDraw();
    }

    // The program's bytes are single characters (Latin-1).
    errorWritten(bytes) {
        this.problem.report += String.fromCharCode(...bytes);
    }

    runEnded(status, fault) {
        this.problem.runEnding = { status, fault };
        this.scheduleDraw();
    }

    // The element's size, in whole pixels, or none while it is not displayed
    // (a size of 0), when its texts cannot be measured. The first size, and
    // the size once the element is displayed again, are drawn at once, before
    // the browser shows the element; a new size otherwise no sooner than the
    // next drawing is due.
    resized(rectangle) {
        const width = Math.round(rectangle.width);
        const height = Math.round(rectangle.height);
        if (width === 0 || height === 0) {
            this.hidden = true;
            return;
        }
        const shown = this.size === null || this.hidden;
        this.hidden = false;
        if (!shown && width === this.size.width && height === this.size.height) {
            return;
        }
        this.size = { width, height };
        // A text's width, in the picture's units, changes a little with the
        // scale the browser lays it out at.
        this.textWidths = new Map();
        if (shown) {
            this.draw();
        } else {
            this.scheduleDraw();
        }
    }

    // One drawing for all the events of a moment, and no sooner than
    // `drawingInterval` after the last; none before the size is known, nor
    // while the element is not displayed.
    scheduleDraw() {
        if (this.drawScheduled || this.size === null || this.hidden) {
            return;
        }
        this.drawScheduled = true;
        setTimeout(() => this.draw(), Math.max(0, this.lastDrawing + drawingInterval - performance.now()));
    }

    draw() {
        this.drawScheduled = false;
        this.lastDrawing = performance.now();
        // The ruler measures in the picture alone, without the last drawing
        // to lay out again with each text.
        this.ruler.setAttribute("font-size", pictureFontSize(this.size));
        this.svg.replaceChildren(this.ruler);
        const drawing = pictureDrawing(this.problem, this.size, (text, textClass) => this.textWidth(text, textClass));
        drawScene(this.svg, drawing);
        this.caption.textContent = drawing.caption;
    }

    // The width of a text of the class, in pixels, as the browser lays it
    // out; estimated where the element is not laid out. A text measured
    // before is not measured again: each measurement lays the ruler out, which
    // for a few dozen texts holds the page's thread longer than the rest of
    // the drawing.
    textWidth(text, textClass) {
        const key = `${textClass}\n${text}`;
        const known = this.textWidths.get(key);
        if (known !== undefined) {
            return known;
        }
        this.ruler.setAttribute("class", textClass);
        this.ruler.textContent = text;
        const width = this.ruler.getComputedTextLength();
        if (width > 0 || text === "") {
            this.textWidths.set(key, width);
            return width;
        }
        return text.length * characterWidth * pictureFontSize(this.size);
    }
}
