// The picture's words: texts broken into lines that fit a width, and the
// program's printed values as the picture writes them.

// The pieces a text may be broken between: its words, except that the words
// of a parenthesised group, "(5000, -3000)", stay together, so that a place
// is never split across two lines.
function unbreakablePieces(text) {
    const pieces = [];
    let piece = "";
    let depth = 0;
    for (const word of text.split(" ")) {
        piece = piece === "" ? word : `${piece} ${word}`;
        depth += word.split("(").length - word.split(")").length;
        if (depth <= 0) {
            pieces.push(piece);
            piece = "";
            depth = 0;
        }
    }
    if (piece !== "") {
        pieces.push(piece);
    }
    return pieces;
}

// The text in lines of at most `width` pixels, as `measure` finds them. A
// group wider than a line is broken after its commas, between its values; a
// word wider than a line has a line of its own.
export function wrappedLines(text, width, measure) {
    const lines = [];
    let line = "";
    const place = (piece) => {
        const longer = line === "" ? piece : `${line} ${piece}`;
        if (line !== "" && measure(longer) > width) {
            lines.push(line);
            line = piece;
        } else {
            line = longer;
        }
    };
    for (const piece of unbreakablePieces(text)) {
        if (piece.includes(", ") && measure(piece) > width) {
            piece.split(/(?<=,) /).forEach(place);
        } else {
            place(piece);
        }
    }
    lines.push(line);
    return lines;
}

// The solution line as the picture writes it: the fields as the program
// printed them, without the blanks they are padded with, "(2.83908340,
// 4.71650310)", "(************, -0.50000000)" or "(-NaN, -NaN)".
export function solutionText(solutionLine) {
    return `(${solutionLine
        .split(",")
        .map((field) => field.trim())
        .join(", ")})`;
}

export function plural(count, word) {
    return `${count} ${word}${count === 1 ? "" : "s"}`;
}

export function capitalised(text) {
    return text[0].toUpperCase() + text.slice(1);
}

// The message of the program's error report, as the picture quotes it: the
// report's second line without the "? " that begins each of its lines,
// "Attempt to read past end of file"; null while standard error holds no
// whole line of it.
export function reportMessage(report) {
    const lines = report.split("\n");
    return lines.length > 2 ? lines[1].replace(/^\? /, "") : null;
}
