// The geometry of the picture of a problem, without a document: which part of
// the plane the picture shows, where a point of the problem falls in it, the
// axes' ticks and their labels, the parts of the iterates' path inside it,
// and where a label goes beside its mark. picture_drawing.mjs lays the
// picture out with these functions.
//
// Records: a point {x, y} in the problem's coordinates, y upwards; a box
// {left, right, bottom, top} in the problem's coordinates; a rectangle
// {left, top, width, height} in the picture's pixels, y downwards; a view
// {scale, left, top, plot}: `scale` pixels per unit, the problem's point
// (left, top) at the plot rectangle's top left corner; a path {x, y}: the
// coordinates of its points in order, in two arrays of the same length, so
// that a path of 100 000 iterates is two arrays of numbers rather than as many
// objects. The x and y axes have the same scale, so that distances and discs
// keep their shape.

// The view holds the demand points and whatever else lies near them. A group
// of other points (the start point, the ending's points, the iterates) is
// taken into the view when the view stays at most this many times as wide as
// the demand points are: beyond that the demand points would shrink into one
// blot, and the group is left outside, the picture pointing to it instead.
export const farFactor = 4;

// The longest tick label written out in full; an axis whose labels would be
// longer (values of 10^10 or more, or steps of 10^-8 or less) writes them all
// in exponent form, "1.5e30".
const longestPlainLabel = 10;

// Ticks lie at least the plot's shorter side divided by this apart: about
// ten along it at most, however large the picture.
const mostTicks = 10;

// The path of the iterates needs no point closer than this, in pixels, to the
// one before: a path of 100 000 iterates that creep along draws as a few
// hundred points.
const pathResolution = 0.5;

// A step of a scale, 1, 2 or 5 times 10 to the power `exponent`.
const stepMantissas = [1, 2, 5];

// The double nearest to multiple times 10^exponent: Number() of its decimal
// text is rounded correctly, as no product of powers would be.
function decimalValue(multiple, exponent) {
    return Number(`${multiple}e${exponent}`);
}

export function stepValue(step) {
    return decimalValue(step.mantissa, step.exponent);
}

// The step after `step` on the scale 1, 2, 5, 10, 20, ...
function nextStep(step) {
    const index = stepMantissas.indexOf(step.mantissa);
    return index + 1 < stepMantissas.length
        ? { mantissa: stepMantissas[index + 1], exponent: step.exponent }
        : { mantissa: stepMantissas[0], exponent: step.exponent + 1 };
}

// The smallest step of 1, 2 or 5 times a power of ten that is at least
// `minimum` (a positive finite number).
export function stepAtLeast(minimum) {
    // The logarithm is only a first guess, one decade low at most; the
    // comparisons decide.
    let step = { mantissa: 1, exponent: Math.floor(Math.log10(minimum)) - 1 };
    while (stepValue(step) < minimum) {
        step = nextStep(step);
    }
    return step;
}

// The exact decimal text of multiple times 10^exponent (a safe integer and an
// integer): as many decimals as a negative exponent asks for, "-0.50" for
// (-50, -2), "3000" for (3, 3).
function decimalText(multiple, exponent) {
    const sign = multiple < 0 ? "-" : "";
    const digits = String(Math.abs(multiple));
    if (exponent >= 0) {
        return sign + (multiple === 0 ? "0" : digits + "0".repeat(exponent));
    }
    const decimals = -exponent;
    const padded = digits.padStart(decimals + 1, "0");
    return `${sign}${padded.slice(0, -decimals)}.${padded.slice(-decimals)}`;
}

// The same value in exponent form, its mantissa without trailing zeros:
// "1.5e30" for (15, 29), "-2e-9" for (-2, -9).
function exponentText(multiple, exponent) {
    if (multiple === 0) {
        return "0";
    }
    const sign = multiple < 0 ? "-" : "";
    const digits = String(Math.abs(multiple));
    const fraction = digits.slice(1).replace(/0+$/, "");
    const power = exponent + digits.length - 1;
    return `${sign}${digits[0]}${fraction === "" ? "" : "." + fraction}e${power}`;
}

// The labels of multiples of 10^exponent: all written out, or all in
// exponent form when one would be longer than `longestPlainLabel`.
function labelsOf(multiples, exponent) {
    const plain = multiples.map((multiple) => decimalText(multiple, exponent));
    if (plain.every((label) => label.length <= longestPlainLabel)) {
        return plain;
    }
    return multiples.map((multiple) => exponentText(multiple, exponent));
}

// The ticks of `step` from `low` to `high`, both included: every multiple of
// the step in the range, each {value, label}, its label with exactly the
// decimals that the step has.
export function axisTicks(low, high, step) {
    const value = (index) => decimalValue(index * step.mantissa, step.exponent);
    const size = stepValue(step);
    // The quotients are first guesses; the values themselves decide.
    let first = Math.ceil(low / size);
    while (value(first - 1) >= low) {
        first -= 1;
    }
    while (value(first) < low) {
        first += 1;
    }
    const multiples = [];
    for (let index = first; value(index) <= high; ++index) {
        multiples.push(index * step.mantissa);
    }
    const labels = labelsOf(multiples, step.exponent);
    return multiples.map((multiple, index) => ({
        value: decimalValue(multiple, step.exponent),
        label: labels[index],
    }));
}

// The ticks of an axis from `low` to `high` drawn at `scale` pixels per unit:
// those of the finest step whose ticks lie at least `spacing(labels)` pixels
// apart.
export function fittingTicks(low, high, scale, spacing) {
    let step = stepAtLeast(spacing(["0"]) / scale);
    for (;;) {
        const ticks = axisTicks(low, high, step);
        if (stepValue(step) * scale >= spacing(ticks.map((tick) => tick.label))) {
            return { step, ticks };
        }
        step = nextStep(step);
    }
}

// The digits a rounded text keeps at most: its multiple stays a safe integer.
const roundedDigits = 15;

// The text of `value` rounded to a multiple of 10^exponent, as a label: how a
// note names a place the picture does not show. A value too large for that
// many digits is rounded to its first `roundedDigits`.
export function roundedText(value, exponent) {
    const coarsest = Math.max(exponent, Math.floor(Math.log10(Math.abs(value))) + 1 - roundedDigits);
    const multiple = Math.round(value / decimalValue(1, coarsest));
    return labelsOf([multiple], coarsest)[0];
}

// The smallest box that holds the points, or null for none.
export function boundingBox(points) {
    return pathBox({ x: points.map((point) => point.x), y: points.map((point) => point.y) });
}

// The smallest box that holds the finite points of a path, or null for none.
// (A loop: a path of 100 000 iterates is too many arguments for Math.min.)
export function pathBox(path) {
    const box = { left: Infinity, right: -Infinity, bottom: Infinity, top: -Infinity };
    for (let i = 0; i < path.x.length; ++i) {
        const x = path.x[i];
        const y = path.y[i];
        if (Number.isFinite(x) && Number.isFinite(y)) {
            box.left = Math.min(box.left, x);
            box.right = Math.max(box.right, x);
            box.bottom = Math.min(box.bottom, y);
            box.top = Math.max(box.top, y);
        }
    }
    return box.left <= box.right ? box : null;
}

function boxUnion(first, second) {
    if (first === null || second === null) {
        return first ?? second;
    }
    return {
        left: Math.min(first.left, second.left),
        right: Math.max(first.right, second.right),
        bottom: Math.min(first.bottom, second.bottom),
        top: Math.max(first.top, second.top),
    };
}

function boxSpan(box) {
    return Math.max(box.right - box.left, box.top - box.bottom);
}

// The box a view is fitted to: the `core` box (that of the demand points, or
// of the start point while there are none), widened by each box of `groups`
// (each that of a group of points, or null for none), in order, that keeps it
// within `farFactor` times the core's span. A core without extent (one
// point) has no scale to keep: every group is taken.
export function fittedBox(core, groups) {
    let box = core;
    const coreSpan = box === null ? 0 : boxSpan(box);
    for (const group of groups) {
        const widened = boxUnion(box, group);
        if (widened === null || coreSpan === 0 || boxSpan(widened) <= farFactor * coreSpan) {
            box = widened;
        }
    }
    return box;
}

// The view that shows `box` in the middle of the `plot` rectangle, at least
// `padding` pixels inside its edges, as large as it fits. A box without
// extent is shown as a square of the size of its largest coordinate (at
// least 1), so that one point stands in a scale of its own size.
export function fitView(box, plot, padding) {
    const centreX = (box.left + box.right) / 2;
    const centreY = (box.bottom + box.top) / 2;
    let width = box.right - box.left;
    let height = box.top - box.bottom;
    if (!(width > 0) && !(height > 0)) {
        width = height = Math.max(1, Math.abs(centreX), Math.abs(centreY));
    }
    const usableWidth = Math.max(1, plot.width - 2 * padding);
    const usableHeight = Math.max(1, plot.height - 2 * padding);
    const scale = Math.min(width > 0 ? usableWidth / width : Infinity, height > 0 ? usableHeight / height : Infinity);
    return {
        scale,
        left: centreX - plot.width / 2 / scale,
        top: centreY + plot.height / 2 / scale,
        plot,
    };
}

// The part of the plane that the view shows, as a box.
export function visibleBox(view) {
    return {
        left: view.left,
        right: view.left + view.plot.width / view.scale,
        bottom: view.top - view.plot.height / view.scale,
        top: view.top,
    };
}

// Where a point of the problem falls in the picture, in pixels.
export function toPixel(view, point) {
    return { x: pixelX(view, point.x), y: pixelY(view, point.y) };
}

function pixelX(view, x) {
    return view.plot.left + (x - view.left) * view.scale;
}

function pixelY(view, y) {
    return view.plot.top + (view.top - y) * view.scale;
}

// Whether the view shows the point.
export function isVisible(view, point) {
    return isInBox(visibleBox(view), point);
}

function isInBox(box, point) {
    return point.x >= box.left && point.x <= box.right && point.y >= box.bottom && point.y <= box.top;
}

// The part of the segment from `from` to `to` inside the rectangle (Liang
// and Barsky's clipping): its parameters t0 <= t1 in [0, 1] and the edges
// where it enters and leaves, or null when no part is inside.
function clippedSegment(from, to, rectangle) {
    const dx = to.x - from.x;
    const dy = to.y - from.y;
    const right = rectangle.left + rectangle.width;
    const bottom = rectangle.top + rectangle.height;
    const limits = [
        [-dx, from.x - rectangle.left, { x: rectangle.left }],
        [dx, right - from.x, { x: right }],
        [-dy, from.y - rectangle.top, { y: rectangle.top }],
        [dy, bottom - from.y, { y: bottom }],
    ];
    const inside = { t0: 0, t1: 1, entry: {}, exit: {} };
    for (const [direction, room, edge] of limits) {
        if (direction === 0) {
            if (room < 0) {
                return null; // parallel to this edge and beyond it
            }
        } else if (direction < 0 && room / direction > inside.t0) {
            inside.t0 = room / direction;
            inside.entry = edge;
        } else if (direction > 0 && room / direction < inside.t1) {
            inside.t1 = room / direction;
            inside.exit = edge;
        }
    }
    return inside.t0 <= inside.t1 ? inside : null;
}

// The point at `t` of the segment, on `edge` where it crosses one: the
// crossing's coordinate is the edge's own, since for a far end of the
// segment t rounds to 0 or 1.
function along(from, to, t, edge) {
    const point = t === 0 ? from : t === 1 ? to : { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t };
    return { ...point, ...edge };
}

// A segment inside the rectangle from end to end.
const wholeSegment = { t0: 0, t1: 1, entry: {}, exit: {} };

// Whether a kept point of a path and the next lie closer than
// `pathResolution`: at once when they are closer on each axis than the
// resolution over the square root of 2, without the distance.
const surelyCloser = pathResolution / Math.SQRT2;
function closerThanResolution(kept, x, y) {
    const dx = x - kept.x;
    const dy = y - kept.y;
    if (Math.abs(dx) < surelyCloser && Math.abs(dy) < surelyCloser) {
        return true;
    }
    return Math.hypot(dx, dy) < pathResolution;
}

// The parts of a path that lie inside the view's plot, in pixels: each a
// list of at least two points, the first and last on the edge where the path
// crosses it. A point whose pixels are not finite breaks the path. Points
// closer than `pathResolution` to the one kept before them are left out, but
// never the last of a part. One pass, which makes objects only for the
// points it keeps and the segments that do not lie inside from end to end: a
// path of 100 000 iterates is clipped in a few milliseconds.
export function clippedPath(path, view) {
    const rectangle = view.plot;
    const right = rectangle.left + rectangle.width;
    const bottom = rectangle.top + rectangle.height;
    // False for a pixel that is not finite.
    const inPlot = (x, y) => x >= rectangle.left && x <= right && y >= rectangle.top && y <= bottom;
    const parts = [];
    let part = null;
    const finish = () => {
        if (part !== null && part.length > 1) {
            parts.push(part);
        }
        part = null;
    };
    const count = path.x.length;
    let fromX = count === 0 ? NaN : pixelX(view, path.x[0]);
    let fromY = count === 0 ? NaN : pixelY(view, path.y[0]);
    let fromInPlot = inPlot(fromX, fromY);
    for (let i = 1; i < count; ++i) {
        const toX = pixelX(view, path.x[i]);
        const toY = pixelY(view, path.y[i]);
        const toInPlot = inPlot(toX, toY);
        const last = i === count - 1;
        if (part !== null && fromInPlot && toInPlot) {
            // The part goes on inside the plot, as nearly every segment does.
            if (last || !closerThanResolution(part[part.length - 1], toX, toY)) {
                part.push({ x: toX, y: toY });
            }
        } else {
            const from = { x: fromX, y: fromY };
            const to = { x: toX, y: toY };
            const finite = [fromX, fromY, toX, toY].every(Number.isFinite);
            const inside = !finite ? null : fromInPlot && toInPlot ? wholeSegment : clippedSegment(from, to, rectangle);
            if (inside === null) {
                finish();
            } else {
                if (part === null || inside.t0 > 0) {
                    finish();
                    part = [along(from, to, inside.t0, inside.entry)];
                }
                const end = along(from, to, inside.t1, inside.exit);
                if (inside.t1 < 1 || last || !closerThanResolution(part[part.length - 1], end.x, end.y)) {
                    part.push(end);
                }
                if (inside.t1 < 1) {
                    finish();
                }
            }
        }
        fromX = toX;
        fromY = toY;
        fromInPlot = toInPlot;
    }
    finish();
    return parts;
}

// The mean of the points, summed in shares so that far points cannot
// overflow.
function centroid(points) {
    const share = (coordinate) => points.reduce((sum, point) => sum + point[coordinate] / points.length, 0);
    return { x: share("x"), y: share("y") };
}

// The finite points of the path that the box leaves out, those equal to one
// of `aside` aside: how many, and the first of those whose `distance` is
// largest, or null.
function farthestOutside(path, box, aside, distance) {
    let count = 0;
    let farthest = null;
    let farthestDistance = -1;
    for (let i = 0; i < path.x.length; ++i) {
        const point = { x: path.x[i], y: path.y[i] };
        const left =
            Number.isFinite(point.x) &&
            Number.isFinite(point.y) &&
            !isInBox(box, point) &&
            !aside.some((other) => other.x === point.x && other.y === point.y);
        if (left) {
            count += 1;
            const away = distance(point);
            if (away > farthestDistance) {
                farthest = point;
                farthestDistance = away;
            }
        }
    }
    return { count, farthest };
}

// What the view leaves out, each a place the picture points to from its
// edge: the start point, when `start` (none or one point) lies outside; the
// middle of the `ending` points that lie outside; or, when those are all in
// view, the finite iterate of the `path` farthest outside, the start point,
// which is the first iterate, aside.
// Each is {what: "start", "ending" or "path", count (of the points outside),
// target, middle (of the view), distance (from the middle), exponent}: its
// numbers are written rounded to a multiple of 10^exponent, three
// significant digits of the distance, and no finer than 7 digits of the
// target's coordinates, so that they stay within the safe integers.
export function farTargets(view, { start, ending, path }) {
    const visible = visibleBox(view);
    const middle = { x: (visible.left + visible.right) / 2, y: (visible.bottom + visible.top) / 2 };
    const distance = (point) => Math.hypot(point.x - middle.x, point.y - middle.y);
    const outside = (points) => points.filter((point) => !isInBox(visible, point));
    const targets = [];
    if (outside(start).length > 0) {
        targets.push({ what: "start", count: 1, target: start[0] });
    }
    const endingOutside = outside(ending);
    if (endingOutside.length > 0) {
        targets.push({
            what: "ending",
            count: endingOutside.length,
            target: centroid(endingOutside),
        });
    } else {
        const { count, farthest } = farthestOutside(path, visible, start, distance);
        if (farthest !== null) {
            targets.push({ what: "path", count, target: farthest });
        }
    }
    return targets.map((place) => {
        const away = distance(place.target);
        const largest = Math.max(Math.abs(place.target.x), Math.abs(place.target.y));
        const exponent = Math.max(Math.floor(Math.log10(away)) - 2, Math.floor(Math.log10(largest)) - 6);
        return { ...place, middle, distance: away, exponent };
    });
}

// Where a ray from `from` (inside the rectangle) in the direction
// (dx, dy), in pixels, meets the rectangle's edge.
export function edgePointToward(rectangle, from, dx, dy) {
    // Scaled first, so that a direction toward a far point cannot overflow.
    const size = Math.max(Math.abs(dx), Math.abs(dy));
    const ux = dx / size;
    const uy = dy / size;
    const reach = (room, direction) => (direction === 0 ? Infinity : room / direction);
    const t = Math.min(
        reach(ux > 0 ? rectangle.left + rectangle.width - from.x : rectangle.left - from.x, ux),
        reach(uy > 0 ? rectangle.top + rectangle.height - from.y : rectangle.top - from.y, uy),
    );
    return { x: from.x + ux * t, y: from.y + uy * t };
}

// The plot inside `area`, with room for the axes' labels to its left and
// below it; the view of `box` in it, `padding` pixels inside its edges; and
// the ticks of both axes, each {value, label}: only the ticks whose label
// fits inside `area`, so that every tick drawn has its number.
// `labelWidth(text)` is a label's width in pixels, `lineHeight` the height of
// a line of text. A y label reaches half a line above and below its tick,
// clear of the x labels, which begin `tickLength + labelGap` below the plot.
export function plotLayout(area, box, padding, labelWidth, lineHeight) {
    const tickLength = lineHeight / 3;
    const labelGap = lineHeight / 4;
    const top = area.top + lineHeight / 2; // room for half the top y label
    const bottomRoom = tickLength + labelGap + lineHeight;
    // The room left and right of the plot for the labels that reach into it
    // (the y labels, half an x label at either end) depends on the labels,
    // and they on the plot's shape: guessed, then widened until the labels
    // fit (the second guess is nearly always the last).
    let leftRoom = tickLength + labelGap + labelWidth("0.0");
    let rightRoom = lineHeight;
    for (let guess = 1; ; ++guess) {
        const plot = {
            left: area.left + leftRoom,
            top,
            width: Math.max(1, area.width - leftRoom - rightRoom),
            height: Math.max(1, area.top + area.height - bottomRoom - top),
        };
        const view = fitView(box, plot, padding);
        const visible = visibleBox(view);
        const fewestPixels = Math.min(plot.width, plot.height) / mostTicks;
        const widest = (labels) => Math.max(0, ...labels.map(labelWidth));
        const y = fittingTicks(visible.bottom, visible.top, view.scale, () => Math.max(2 * lineHeight, fewestPixels));
        const x = fittingTicks(visible.left, visible.right, view.scale, (labels) =>
            Math.max(widest(labels) + lineHeight, fewestPixels),
        );
        // How far each label reaches into the room left and right of the plot.
        const plotRight = plot.left + plot.width;
        const yReach = (tick) => tickLength + labelGap + labelWidth(tick.label);
        const xReaches = x.ticks.map((tick) => {
            const centre = toPixel(view, { x: tick.value, y: 0 }).x;
            const half = labelWidth(tick.label) / 2;
            return { tick, left: plot.left - (centre - half), right: centre + half - plotRight };
        });
        const neededLeft = Math.max(...y.ticks.map(yReach), ...xReaches.map((reach) => reach.left));
        const neededRight = Math.max(...xReaches.map((reach) => reach.right));
        if ((neededLeft > leftRoom || neededRight > rightRoom) && guess < 3) {
            leftRoom = Math.max(leftRoom, neededLeft);
            rightRoom = Math.max(rightRoom, neededRight);
            continue;
        }
        const xTicks = xReaches
            .filter((reach) => reach.left <= leftRoom && reach.right <= rightRoom)
            .map((reach) => reach.tick);
        const yTicks = y.ticks.filter((tick) => yReach(tick) <= leftRoom);
        return { plot, view, xStep: x.step, yStep: y.step, xTicks, yTicks, tickLength, labelGap };
    }
}

// A label's place beside its mark: among the candidates below, the one of
// least cost inside `room`. The candidates lie around the mark, `gap` pixels
// from the point `at`: on its upper right (the usual place), right and left
// at its height, above and below it on the right, in the middle and on the
// left; then above and below it on the right, in the middle and on the left
// again, a line farther out each time up to the room's edges, for where the
// nearest are crowded. Each is moved inside the room, and one that then
// overlaps `keepClear` (the mark) is not taken.
//
// What a candidate costs: each disc it covers 1, each of the `marks` it
// overlaps (the start point, an arrow, an axis's name) `coveredMarkCost`,
// each line's height of the path through it `pathCost`, and each line's
// height it lies farther from the mark than the nearest `distanceCost`. Of
// equal costs the first candidate is taken.
const coveredMarkCost = 5;
const pathCost = 2;
const distanceCost = 0.5;

// The candidates' rectangles, in order, before they are moved inside the
// room.
function labelCandidates(at, width, height, gap, lineHeight, room) {
    const right = at.x + gap;
    const left = at.x - gap - width;
    const centred = at.x - width / 2;
    const above = (ring) => at.y - gap - height - ring * lineHeight;
    const below = (ring) => at.y + gap + ring * lineHeight;
    const middle = at.y - height / 2;
    const corners = [
        [right, above(0)],
        [right, middle],
        [centred, above(0)],
        [left, above(0)],
        [left, middle],
        [right, below(0)],
        [centred, below(0)],
        [left, below(0)],
    ];
    // Out to the first ring beyond the room's edge, which is moved onto it.
    const roomBottom = room.top + room.height;
    for (let ring = 1; ; ++ring) {
        const tops = [];
        if (above(ring - 1) > room.top) {
            tops.push(above(ring));
        }
        if (below(ring - 1) + height < roomBottom) {
            tops.push(below(ring));
        }
        if (tops.length === 0) {
            break;
        }
        for (const top of tops) {
            corners.push([right, top], [centred, top], [left, top]);
        }
    }
    return corners.map(([left, top]) => ({ left, top, width, height }));
}

// The rectangle moved inside the room, or to the room's top left where it
// is larger.
function movedInside(rectangle, room) {
    const clamp = (value, low, high) => Math.max(low, Math.min(value, high));
    return {
        ...rectangle,
        left: clamp(rectangle.left, room.left, room.left + room.width - rectangle.width),
        top: clamp(rectangle.top, room.top, room.top + room.height - rectangle.height),
    };
}

// Whether two rectangles share more than an edge.
export function rectanglesOverlap(first, second) {
    return (
        first.left < second.left + second.width &&
        second.left < first.left + first.width &&
        first.top < second.top + second.height &&
        second.top < first.top + first.height
    );
}

// Whether the rectangle covers part of the disc {x, y, radius}.
function coversDisc(rectangle, disc) {
    const dx = Math.max(rectangle.left - disc.x, 0, disc.x - (rectangle.left + rectangle.width));
    const dy = Math.max(rectangle.top - disc.y, 0, disc.y - (rectangle.top + rectangle.height));
    return Math.hypot(dx, dy) < disc.radius;
}

// The smallest rectangle that holds the rectangles.
function enclosingRectangle(rectangles) {
    const left = Math.min(...rectangles.map((rectangle) => rectangle.left));
    const top = Math.min(...rectangles.map((rectangle) => rectangle.top));
    const right = Math.max(...rectangles.map((rectangle) => rectangle.left + rectangle.width));
    const bottom = Math.max(...rectangles.map((rectangle) => rectangle.top + rectangle.height));
    return { left, top, width: right - left, height: bottom - top };
}

// The segments of the path's parts (clippedPath) that may cross the
// rectangle, each [from, to]: a path of thousands of points has only a few
// near a label.
function segmentsNear(parts, rectangle) {
    const right = rectangle.left + rectangle.width;
    const bottom = rectangle.top + rectangle.height;
    const segments = [];
    for (const part of parts) {
        for (let i = 1; i < part.length; ++i) {
            const from = part[i - 1];
            const to = part[i];
            const apart =
                Math.max(from.x, to.x) < rectangle.left ||
                Math.min(from.x, to.x) > right ||
                Math.max(from.y, to.y) < rectangle.top ||
                Math.min(from.y, to.y) > bottom;
            if (!apart) {
                segments.push([from, to]);
            }
        }
    }
    return segments;
}

// The length of the segments inside the rectangle.
function lengthInside(segments, rectangle) {
    let length = 0;
    for (const [from, to] of segments) {
        const inside = clippedSegment(from, to, rectangle);
        if (inside !== null) {
            length += (inside.t1 - inside.t0) * Math.hypot(to.x - from.x, to.y - from.y);
        }
    }
    return length;
}

// The place of a label `width` by `height` pixels for the mark at the pixel
// `at`, as a rectangle, or null where every candidate would cover the mark.
// `discs`: the demand points' discs, each {x, y, radius}; `pathParts`: the
// path as drawn (clippedPath); `marks`: the rectangles of the other marks;
// `lineHeight`: the height of a line of text, the unit of the distances.
export function labelPlace({ at, width, height, gap, lineHeight, room, keepClear, discs, pathParts, marks }) {
    const candidates = labelCandidates(at, width, height, gap, lineHeight, room)
        .map((candidate) => movedInside(candidate, room))
        .filter((candidate) => !rectanglesOverlap(candidate, keepClear));
    if (candidates.length === 0) {
        return null;
    }
    const near = enclosingRectangle(candidates);
    const nearDiscs = discs.filter((disc) => coversDisc(near, disc));
    const nearMarks = marks.filter((mark) => rectanglesOverlap(near, mark));
    // Each candidate's cost but the path's, the cheapest first; the path's,
    // which takes longest to find, is added only while a candidate can still
    // be the cheapest.
    const ranked = candidates
        .map((candidate, order) => {
            const dx = Math.max(candidate.left - at.x, 0, at.x - (candidate.left + candidate.width));
            const dy = Math.max(candidate.top - at.y, 0, at.y - (candidate.top + candidate.height));
            const farther = Math.max(0, Math.max(dx, dy) - gap);
            const cost =
                nearDiscs.filter((disc) => coversDisc(candidate, disc)).length +
                coveredMarkCost * nearMarks.filter((mark) => rectanglesOverlap(candidate, mark)).length +
                (distanceCost * farther) / lineHeight;
            return { candidate, order, cost };
        })
        .sort((first, second) => first.cost - second.cost || first.order - second.order);
    const segments = segmentsNear(pathParts, near);
    let best = null;
    for (const { candidate, order, cost } of ranked) {
        if (best !== null && cost > best.cost) {
            break;
        }
        const total = cost + (pathCost * lengthInside(segments, candidate)) / lineHeight;
        if (best === null || total < best.cost || (total === best.cost && order < best.order)) {
            best = { candidate, order, cost: total };
        }
    }
    return best.candidate;
}
