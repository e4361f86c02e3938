// Fuzz target: the free-form reader on arbitrary standard input,
// for a sequence of input statements of the programs' four shapes.
//
// Input: a header of 4 bytes, then standard input.
//   byte 0, bits 0-1: how much one read delivers: 0 as much as asked (256),
//                     1 one byte, 2 at most byte 3 + 1, 3 cycling through
//                     bytes 1 to 3 (each b meaning b + 1)
//           bits 2-7: all set (rarely, as the long input is slow): standard
//                     input begins with 10000 blanks, so that the first line
//                     outgrows the line buffer's first two sizes
//   bytes 1-2:        the shapes of 8 statements (2 bits each, lowest first,
//                     cycled): 0 one integer, 1 one real, 2 three reals,
//                     3 no items
//   byte 3:           see byte 0
// Statements run until the reader ends the process (end of input or an
// illegal character); with finite input that always happens, since every
// statement consumes at least one line.
//
// Every statement is also run on a model of the reader's rules, written
// independently of console_io/console_reader.cpp, that works on
// the whole input at once (no chunks). The two must agree on every target (bit
// for bit, a null leaving the sentinel in place), on where the process ends
// and with which report, and, when reads deliver one byte each, on exactly how
// many bytes each statement consumed. Explicit properties besides the model:
// a statement that consumes only separators and nulls never changes a target;
// a statement without items consumes exactly one line; every statement ends
// on a line boundary.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console_io/console_reader.hpp"
#include "console_io/decimal_conversion.hpp"
#include "console_io/transfer_capacity.hpp"
#include "fuzz/fake_operating_system.hpp"

namespace {

using console_io::ConsoleReader;

enum class Shape { one_integer, one_real, three_reals, no_items };

// Values the targets hold before each statement; no conversion gives the real
// ones (text_to_real makes only the NaNs 0x7FFFFFFF and 0xFFFFFFFF).
constexpr std::uint32_t integer_sentinel = 0x5EA1'5EA1u;
constexpr std::array<std::uint32_t, 3> real_sentinels = {0xFFA1'B2C3u, 0x7FB1'C2D3u, 0xFFC1'D2E3u};

// The targets of one statement as bit patterns.
struct Targets {
    std::array<std::uint32_t, 3> bits{};
    int count = 0;
};

Targets sentinel_targets(Shape shape) {
    Targets t;
    switch (shape) {
        case Shape::one_integer:
            t.count = 1;
            t.bits[0] = integer_sentinel;
            break;
        case Shape::one_real:
            t.count = 1;
            t.bits[0] = real_sentinels[0];
            break;
        case Shape::three_reals:
            t.count = 3;
            t.bits = real_sentinels;
            break;
        case Shape::no_items:
            t.count = 0;
            break;
    }
    return t;
}

// ---------------------------------------------------------------------------
// The model of the reader.

struct ModelFailure {
    std::int32_t number;
};

bool model_blank(char c) {
    return c == ' ' || c == '\t';
}

class ModelReader {
  public:
    explicit ModelReader(std::string_view input) : input_(input) {}

    // Index of the next byte of standard input not yet taken into a line.
    std::size_t consumed() const { return next_byte_; }

    void begin() {
        repeat_left_ = 0;
        read_line();
    }
    void end() {
        line_.clear();
        line_pos_ = 0;
        ended_at_line_end_ = false;
    }
    // Filling one item, for an integer or a real target held as its bit pattern.
    void item(bool integer, std::uint32_t& target) {
        // The repeat count first. It is kept in 64 bits so that the decrease cannot
        // wrap: a count of 1 or less serves one item, however negative it is.
        --repeat_left_;
        if (repeat_left_ <= 0) {
            scan();
        }
        if (token_.empty()) {
            return;  // a null
        }
        if (!(integer ? integer_token_passes(token_) : real_token_passes(token_))) {
            throw ModelFailure{10016};
        }
        target = integer ? static_cast<std::uint32_t>(console_io::text_to_integer(token_))
                         : std::bit_cast<std::uint32_t>(console_io::text_to_real(token_));
    }

  private:
    // Assembling the next line.
    void read_line() {
        line_.clear();
        line_pos_ = 0;
        for (;;) {
            if (next_byte_ == input_.size()) {
                throw ModelFailure{10013};
            }
            const char byte = input_[next_byte_++];
            if (byte == '\n') {
                return;
            }
            if (byte != '\r') {
                line_.push_back(byte);
            }
        }
    }

    bool line_left() const { return line_pos_ < line_.size(); }
    void skip_blanks_on_line() {
        while (line_left() && model_blank(line_[line_pos_])) {
            ++line_pos_;
        }
    }

    static std::int64_t repeat_count(std::string_view characters) {
        std::uint32_t r = 0;
        for (const char c : characters) {
            const int byte = static_cast<signed char>(c);
            // r * 10 + (byte - 48) modulo 2^32, the subtraction done first in
            // signed arithmetic.
            r = static_cast<std::uint32_t>(
                r * 10ull + static_cast<std::uint64_t>(static_cast<std::int64_t>(byte - 48)));
        }
        return static_cast<std::int32_t>(r);
    }

    // Finding the next value; leaves it in token_, empty for a null.
    void scan() {
        for (;;) {
            token_.clear();
            // Skip blanks, reading lines while the current one is used up.
            for (;;) {
                skip_blanks_on_line();
                if (line_left()) {
                    break;
                }
                read_line();
            }
            char c = line_[line_pos_++];
            // A comma joined to a line end; a comma with nothing after it on its line gives a null
            // (the choice console_reader.cpp documents).
            if (c == ',' && ended_at_line_end_) {
                ended_at_line_end_ = false;
                skip_blanks_on_line();
                if (!line_left()) {
                    return;
                }
                c = line_[line_pos_++];
            }
            // A slash ends the values; a comma alone is a null.
            if (c == '/') {
                --line_pos_;
                return;
            }
            if (c == ',') {
                return;
            }
            // Collect the token.
            token_.push_back(c);
            bool repeat = false;
            for (;;) {
                if (!line_left()) {
                    ended_at_line_end_ = true;
                    return;
                }
                const char d = line_[line_pos_++];
                if (d == '*') {
                    repeat_left_ = repeat_count(token_);
                    repeat = true;
                    break;
                }
                if (model_blank(d)) {
                    // After a blank: one comma more belongs to the same separator.
                    skip_blanks_on_line();
                    if (line_left() && line_[line_pos_] == ',') {
                        ++line_pos_;
                    }
                    return;
                }
                if (d == ',') {
                    return;
                }
                if (d == '/') {
                    --line_pos_;
                    return;
                }
                token_.push_back(d);
            }
            if (!repeat) {
                return;
            }
        }
    }

    // Checking a token against its target.
    static bool integer_token_passes(std::string_view t) {
        if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
            t.remove_prefix(1);
        }
        for (const char c : t) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    }
    static bool real_token_passes(std::string_view t) {
        if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
            t.remove_prefix(1);
        }
        if (!t.empty() && (t[0] == 'I' || t[0] == 'i' || t[0] == 'N' || t[0] == 'n')) {
            return true;
        }
        for (const char c : t) {
            const bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' ||
                                 c == 'E' || c == 'e' || c == 'D' || c == 'd';
            if (!allowed) {
                return false;
            }
        }
        return true;
    }

    std::string_view input_;
    std::size_t next_byte_ = 0;
    std::string line_;
    std::size_t line_pos_ = 0;
    std::string token_;
    std::int64_t repeat_left_ = 0;
    bool ended_at_line_end_ = false;
};

// ---------------------------------------------------------------------------

// What one statement did: its targets, and the failure that ended the process
// during it, if any (0 for none).
struct Outcome {
    Targets targets;
    std::int32_t failure = 0;
};

Outcome run_model(ModelReader& model, Shape shape) {
    Outcome outcome{sentinel_targets(shape)};
    try {
        model.begin();
        for (int i = 0; i < outcome.targets.count; ++i) {
            model.item(shape == Shape::one_integer,
                       outcome.targets.bits[static_cast<std::size_t>(i)]);
        }
        model.end();
    } catch (const ModelFailure& failure) {
        outcome.failure = failure.number;
    }
    return outcome;
}

Outcome run_reader(ConsoleReader& reader, Shape shape) {
    Outcome outcome{sentinel_targets(shape)};
    std::int32_t integer = static_cast<std::int32_t>(integer_sentinel);
    std::array<float, 3> reals{};
    for (std::size_t i = 0; i < 3; ++i) {
        reals[i] = std::bit_cast<float>(real_sentinels[i]);
    }
    const auto statement = [&] {
        reader.begin_statement();
        if (shape == Shape::one_integer) {
            reader.read_integer(integer);
        } else {
            for (int i = 0; i < outcome.targets.count; ++i) {
                reader.read_real(reals[static_cast<std::size_t>(i)]);
            }
        }
        reader.end_statement();
    };
    if (const std::optional<std::int32_t> status = fuzz::run_until_process_end(statement)) {
        FUZZ_CHECK(*status == -1, "the reader ended the process with a status other than -1");
        outcome.failure = -1;
    }
    // The targets as the reader left them, also after a failure: values stored
    // before it are kept, the rest keep their sentinels.
    if (shape == Shape::one_integer) {
        outcome.targets.bits[0] = static_cast<std::uint32_t>(integer);
    } else {
        for (std::size_t i = 0; i < 3; ++i) {
            if (static_cast<int>(i) < outcome.targets.count) {
                outcome.targets.bits[i] = std::bit_cast<std::uint32_t>(reals[i]);
            }
        }
    }
    return outcome;
}

std::string describe(const Outcome& o) {
    std::string text = "failure " + std::to_string(o.failure) + ", targets";
    for (int i = 0; i < o.targets.count; ++i) {
        char hex[16];
        std::snprintf(hex, sizeof hex, " %08x", o.targets.bits[static_cast<std::size_t>(i)]);
        text += hex;
    }
    return text;
}

bool only_separators(std::string_view bytes) {
    return bytes.find_first_not_of(" \t,/\r\n") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header_size = 4;
    if (size < header_size) {
        return -1;  // not worth keeping in the corpus
    }
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string_view header = all.substr(0, header_size);
    static std::string stretched;
    std::string_view input = all.substr(header_size);
    if ((static_cast<unsigned char>(header[0]) & 0xFCu) == 0xFCu) {
        stretched.assign(10000, ' ');
        stretched.append(input);
        input = stretched;
    }
    const auto mode = static_cast<unsigned>(static_cast<unsigned char>(header[0]) & 3u);
    const std::uint32_t shape_bits =
        static_cast<unsigned char>(header[1]) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(header[2])) << 8);
    static constexpr char one_byte[] = {'\0'};
    std::string_view read_sizes;
    switch (mode) {
        case 0:
            break;
        case 1:
            read_sizes = std::string_view(one_byte, 1);
            break;
        case 2:
            read_sizes = header.substr(3, 1);
            break;
        default:
            read_sizes = header.substr(1, 3);
            break;
    }
    const bool byte_reads = mode == 1;

    fuzz::reset_fake_operating_system(input, read_sizes);
    ConsoleReader reader;  // the fake standard input
    ModelReader model(input);

    for (std::size_t statement = 0;; ++statement) {
        const auto shape = static_cast<Shape>((shape_bits >> (2 * (statement % 8))) & 3u);
        const std::size_t model_before = model.consumed();
        const Outcome expected = run_model(model, shape);
        const Outcome actual = run_reader(reader, shape);
        const std::size_t delivered = fuzz::fake_operating_system().delivered;
        const auto detail = [&] {
            return std::string("statement " + std::to_string(statement) + " shape " +
                               std::to_string(static_cast<int>(shape)) + ": model " +
                               describe(expected) + "; reader " + describe(actual));
        };

        FUZZ_CHECK((expected.failure != 0) == (actual.failure != 0), detail());
        FUZZ_CHECK(expected.targets.bits == actual.targets.bits, detail());
        if (expected.failure != 0) {
            FUZZ_CHECK(fuzz::fake_operating_system().standard_error ==
                           fuzz::expected_input_report(expected.failure),
                       detail() + "; report " + fuzz::fake_operating_system().standard_error);
            FUZZ_CHECK(fuzz::fake_operating_system().exits == 1);
            FUZZ_CHECK(fuzz::fake_operating_system().standard_output.empty());
            if (expected.failure == 10013) {
                FUZZ_CHECK(delivered == input.size(), "end of input before the input ended");
            }
            return 0;
        }
        FUZZ_CHECK(fuzz::fake_operating_system().standard_error.empty());
        FUZZ_CHECK(fuzz::fake_operating_system().reads_at_end == 0,
                   "a read found the end of input, yet the statement went on");

        // How far the reader has read: exactly as far as the model consumed
        // when reads deliver one byte each, else at most one chunk further.
        const std::size_t consumed = model.consumed();
        if (byte_reads) {
            FUZZ_CHECK(delivered == consumed, detail() + "; delivered " +
                                                  std::to_string(delivered) + ", consumed " +
                                                  std::to_string(consumed));
        } else {
            FUZZ_CHECK(
                delivered >= consumed && delivered - consumed < console_io::transfer_capacity,
                detail());
        }
        // Whole lines: the statement ends just after a line feed, and one
        // without items ends just after the first line feed it found.
        FUZZ_CHECK(consumed > model_before && input[consumed - 1] == '\n', detail());
        if (shape == Shape::no_items) {
            FUZZ_CHECK(input.find('\n', model_before) == consumed - 1, detail());
        }
        // Lines of separators and nulls only leave every target alone.
        if (only_separators(input.substr(model_before, consumed - model_before))) {
            FUZZ_CHECK(actual.targets.bits == sentinel_targets(shape).bits, detail());
        }
    }
}
