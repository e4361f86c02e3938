// An SVG element and its document as far as the picture uses them, for the
// unit tests under Node.js: elements with attributes, data, text and
// children; a text's length as an estimate of 7 pixels a character; and each
// drawing, a new viewBox, recorded as it is made.
function fakeElement(document, name) {
    return {
        name,
        ownerDocument: document,
        attributes: {},
        dataset: {},
        children: [],
        textContent: "",
        setAttribute(attribute, value) {
            this.attributes[attribute] = value;
        },
        appendChild(child) {
            this.children.push(child);
        },
        replaceChildren(...children) {
            this.children = children;
        },
        getComputedTextLength() {
            return 7 * this.textContent.length;
        },
    };
}

// An <svg> element whose `drawings` lists the viewBox of each drawing, in
// order; `drawn()` resolves at the next one.
export function fakeSvgElement() {
    const document = { createElementNS: (namespace, name) => fakeElement(document, name) };
    const svg = fakeElement(document, "svg");
    svg.drawings = [];
    const waiting = [];
    svg.drawn = () => new Promise((resolve) => waiting.push(resolve));
    svg.setAttribute = (attribute, value) => {
        svg.attributes[attribute] = value;
        if (attribute === "viewBox") {
            svg.drawings.push(value);
            waiting.splice(0).forEach((resolve) => resolve());
        }
    };
    return svg;
}

// The elements below `element` of the class, in document order.
export function elementsOf(element, className) {
    const found = [];
    for (const child of element.children) {
        if ((child.attributes.class ?? "").split(" ").includes(className)) {
            found.push(child);
        }
        found.push(...elementsOf(child, className));
    }
    return found;
}
