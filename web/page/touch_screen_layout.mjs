// The page on a touch screen, where the pointer is coarse. The page's root
// element then has the class "touch-screen", by which the style shows the
// row of touch keys and the way to the picture and back; the key help starts
// folded, so that the terminal starts in the first screen.
//
// An on-screen keyboard covers the lower part of the window and shrinks only
// the visual viewport, not the page's layout. So that the cursor's row stays
// above the keyboard, the terminal's box is made as high as the visual
// viewport leaves it above the row of keys under it, and the two are brought
// into the visual viewport when it shrinks (the keyboard opens) while the
// terminal has the focus, and when text is typed with them out of it.

const touchScreenQuery = "(pointer: coarse)";

// The least height of the terminal's box (CSS pixels): a few rows, in a
// window that the keyboard nearly fills.
const leastTerminalHeight = 96;

// The room kept between the row of keys and the keyboard (CSS pixels).
const gapAboveKeyboard = 4;

export class TouchScreenLayout {
    // root: the page's root element; keyHelp: the <details> of the key help;
    // terminalBox: the terminal's container; keyRow: the row of touch keys
    // under it; terminalHasFocus(): whether the terminal has the focus.
    constructor({ root, keyHelp, terminalBox, keyRow, terminalHasFocus }) {
        this.root = root;
        this.terminalBox = terminalBox;
        this.keyRow = keyRow;
        this.terminalHasFocus = terminalHasFocus;
        this.query = matchMedia(touchScreenQuery);
        this.viewport = window.visualViewport;
        this.visibleHeight = this.viewport.height;
        keyHelp.open = !this.query.matches;
        this.query.addEventListener("change", () => this.fit());
        this.viewport.addEventListener("resize", () => this.viewportResized());
        this.fit();
    }

    get onTouchScreen() {
        return this.query.matches;
    }

    // The terminal's box on a touch screen: the visual viewport's height,
    // unzoomed, less the row of keys under it; elsewhere the style's.
    fit() {
        this.root.classList.toggle("touch-screen", this.onTouchScreen);
        if (!this.onTouchScreen) {
            this.terminalBox.style.height = "";
            return;
        }
        const rowBelow = this.keyRow.getBoundingClientRect().bottom - this.terminalBox.getBoundingClientRect().bottom;
        const visible = this.viewport.height * this.viewport.scale;
        const height = Math.max(leastTerminalHeight, Math.floor(visible - rowBelow - gapAboveKeyboard));
        this.terminalBox.style.height = `${height}px`;
    }

    viewportResized() {
        const shrank = this.viewport.height < this.visibleHeight;
        this.visibleHeight = this.viewport.height;
        this.fit();
        if (shrank && this.onTouchScreen && this.terminalHasFocus()) {
            this.bringIntoView();
        }
    }

    // Text typed on a touch screen shows where it is typed.
    typed() {
        if (this.onTouchScreen && !this.inView()) {
            this.bringIntoView();
        }
    }

    // Whether the terminal's box and the row of keys are inside the visual
    // viewport.
    inView() {
        const top = this.terminalBox.getBoundingClientRect().top;
        const bottom = this.keyRow.getBoundingClientRect().bottom;
        const { offsetTop, height } = this.viewport;
        return top >= offsetTop && bottom <= offsetTop + height;
    }

    bringIntoView() {
        this.terminalBox.scrollIntoView({ block: "start" });
    }
}
