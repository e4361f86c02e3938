// The text a program prints for one coordinate of its solution: a field of 12
// characters with 8 decimals, made from the stored single by the programs' own
// decimal conversion (console_io/decimal_conversion.cpp and
// console_io/fixed_field_format.cpp), step for step in the same
// double-precision arithmetic, so that the picture can write the solution
// beside its mark exactly as the terminal shows it. JavaScript's arithmetic is
// IEEE double precision, rounded to nearest, without fused operations: the
// same as the programs'.
//
// The sign of a NaN does not survive the way from the program into
// JavaScript, so this module gives no text for a NaN: the programs print
// "NaN" or "-NaN" after its sign bit.

// The solution's field: its width and its digits after the point.
const fieldWidth = 12;
const fieldDecimals = 8;

// The digits of the decimal expansion that take part in rounding: the 8th is
// the last, and what follows it is never looked at.
const generatedDigitCount = 8;

// 19728 / 65536 lies just below log10(2): (E * 19728) >> 16 is a power of ten
// at most 2^E.
const log10OfTwoTimes65536 = 19728;

// A value that rounds to zero in 8 places, of either sign.
const zeroField = " ".repeat(fieldWidth - fieldDecimals - 2) + "0." + "0".repeat(fieldDecimals);

const fractionBits = 52n;
const fractionMask = (1n << fractionBits) - 1n;

// 10^n for n of 1 or more, by squaring over the bits of n, lowest first,
// every product rounded: the programs' powers carry exactly this rounding.
function powerOfTen(n) {
    let result = 1.0;
    let square = 10.0;
    let bitsLeft = n;
    for (;;) {
        const lowestBit = bitsLeft & 1;
        bitsLeft >>>= 1;
        if (bitsLeft === 0) {
            return result * square;
        }
        if (lowestBit === 1) {
            result = result * square;
        }
        square = square * square;
    }
}

// The bits of a double as a 64-bit integer.
function doubleBits(value) {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, value);
    return view.getBigUint64(0);
}

// |value| scaled into [1, 10), and the exponent X for which |value| is about
// 0.D1D2... times 10^X.
function scaledIntoOneToTen(value) {
    let scaled = Math.abs(value);
    // Every single, subnormals included, is a normal double.
    const binaryExponent = Number((doubleBits(scaled) >> fractionBits) & 0x7ffn) - 1023;
    const k = (binaryExponent * log10OfTwoTimes65536) >> 16;
    if (k > 0) {
        scaled = scaled / powerOfTen(k);
    } else if (k < 0) {
        scaled = scaled * powerOfTen(-k);
    }
    if (scaled >= 10.0) {
        return { scaled: scaled / 10.0, exponent: k + 2 };
    }
    return { scaled, exponent: k + 1 };
}

// The first 8 digits of the exact expansion of `scaled` in [1, 10), from its
// significand placed with 52 fraction bits.
function generatedDigits(scaled) {
    const bits = doubleBits(scaled);
    const powerOfTwo = ((bits >> fractionBits) & 0x7ffn) - 1023n; // 0 to 3
    let fixedPoint = ((bits & fractionMask) | (fractionMask + 1n)) << powerOfTwo;
    const digits = [];
    for (let i = 0; i < generatedDigitCount; ++i) {
        digits.push(Number(fixedPoint >> fractionBits));
        fixedPoint = (fixedPoint & fractionMask) * 10n;
    }
    return digits;
}

// The digits of a finite non-zero value for `decimals` places after the
// point, rounded half up at the place after the last one asked for, or at the
// 8th digit where that lies further: a 5 to 9 there becomes 0 and carries.
function digitsForDecimals(value, decimals) {
    const { scaled, exponent } = scaledIntoOneToTen(value);
    const digits = generatedDigits(scaled);
    const position = decimals + 1 + exponent;
    if (position <= 0) {
        return { digits, exponent }; // below a tenth of the last place: shown as zeros
    }
    const rounding = Math.min(position, generatedDigitCount) - 1;
    if (digits[rounding] < 5) {
        return { digits, exponent };
    }
    digits[rounding] = 0;
    for (let i = rounding - 1; i >= 0; --i) {
        if (digits[i] < 9) {
            digits[i] += 1;
            return { digits, exponent };
        }
        digits[i] = 0;
    }
    digits[0] = 1;
    return { digits, exponent: exponent + 1 };
}

// Digits D(first) to D(last), counted from 1; the places past the generated
// digits are zeros.
function digitRange(digits, first, last) {
    let text = "";
    for (let i = first; i <= last; ++i) {
        text += i <= digits.length ? String(digits[i - 1]) : "0";
    }
    return text;
}

// The field of one coordinate as the programs print it, 12 characters; null
// for a NaN.
export function solutionFieldText(value) {
    if (Number.isNaN(value)) {
        return null;
    }
    const negative = value < 0; // a zero of either sign counts as positive
    const sign = negative ? "-" : "";
    const room = fieldWidth - fieldDecimals - 1 - (negative ? 1 : 0); // blanks and integer digits
    if (!Number.isFinite(value)) {
        return " ".repeat(fieldWidth - 3 - sign.length) + sign + "INF";
    }
    if (value === 0) {
        return zeroField;
    }
    const { digits, exponent } = digitsForDecimals(value, fieldDecimals);
    if (exponent + fieldDecimals <= 0) {
        return zeroField; // without a sign
    }
    if (exponent <= 0) {
        return (
            " ".repeat(room - 1) +
            sign +
            "0." +
            "0".repeat(-exponent) +
            digitRange(digits, 1, fieldDecimals + exponent)
        );
    }
    if (exponent > room) {
        return "*".repeat(fieldWidth);
    }
    return (
        " ".repeat(room - exponent) +
        sign +
        digitRange(digits, 1, exponent) +
        "." +
        digitRange(digits, exponent + 1, exponent + fieldDecimals)
    );
}
