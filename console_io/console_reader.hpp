// The input half of the console layer: free-form input statements that read
// integers and reals from standard input line by line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console_io/byte_buffer.hpp"
#include "console_io/operating_system.hpp"
#include "console_io/transfer_capacity.hpp"

namespace console_io {

class ConsoleReader {
  public:
    // Where input bytes come from: reads at most `capacity` bytes into
    // `buffer` and returns the count delivered, 0 at the end of input.
    using InputSource = std::size_t (*)(char* buffer, std::size_t capacity);

    constexpr explicit ConsoleReader(InputSource source = os::read_standard_input)
        : source_(source) {}

    // Begins an input statement on a new line of input.
    void begin_statement();
    // Fill one item each; a null value leaves the target as it was.
    void read_integer(std::int32_t& target);
    void read_real(float& target);
    // Ends the statement: the rest of the current line is discarded.
    void end_statement();

  private:
    // How the characters of a token came to an end.
    enum class TokenEnd {
        repeat_mark,  // an asterisk: the characters were a repeat count
        blank,        // a blank or TAB, consumed
        separator,    // the line end, a comma (consumed) or a slash (left unread)
    };

    // Assembling lines from the chunk.
    void next_line();
    void refill_chunk();

    // Moving through the current line.
    bool at_line_end() const { return line_pos == line.length(); }
    char take_character() { return line[line_pos++]; }
    void step_back() { --line_pos; }
    std::optional<char> next_nonblank_on_line();

    // Finding the next value: a token, or a null when `token` is empty.
    void scan_value();
    char first_character_of_value();
    TokenEnd collect_token();
    void take_comma_after_blanks();

    // The value for the next item; false for a null value.
    bool next_item_value();

    InputSource source_;

    // Bytes delivered by standard input and not yet taken into a line.
    std::array<char, transfer_capacity> chunk{};
    std::size_t chunk_count = 0;
    std::size_t chunk_pos = 0;

    // The current line without its line end; its length is the line length.
    ByteBuffer line{StatementKind::input};
    std::size_t line_pos = 0;

    // The characters of the current value; empty for a null value.
    ByteBuffer token{StatementKind::input};

    // How many items the current value still serves, counting the one in hand.
    std::int32_t repeat_left = 0;
    // Whether the last token ran up to the end of its line, so that a comma
    // that starts a later line belongs to it as its separator.
    bool ended_at_line_end = false;
};

// The process's one reader.
ConsoleReader& standard_console_reader();

}  // namespace console_io
