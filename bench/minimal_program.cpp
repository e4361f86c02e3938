// The least that a run of a solver program asks of the operating system, as
// the floor for timing whole runs: it reads its standard input to the end, 256
// bytes at a time as the console reader does, and writes a given number of
// bytes to standard output in a given number of writes. It is linked
// statically and calls nothing but read, write and the process exit, so that
// its start costs no dynamic loading and no start-up of the C++ runtime.
//
//     minimal_program BYTES WRITES
#include <unistd.h>

#include <cstddef>

namespace {

// The 256-byte chunk that the console reader fills from standard input.
constexpr std::size_t input_chunk_size = 256;

// A decimal count of at most 9 digits, nothing else; false for anything else.
bool parse_count(const char* text, std::size_t& count) {
    constexpr int most_digits = 9;
    count = 0;
    int digits = 0;
    for (; *text != '\0'; ++text, ++digits) {
        if (*text < '0' || *text > '9' || digits == most_digits) {
            return false;
        }
        count = count * 10 + static_cast<std::size_t>(*text - '0');
    }
    return digits > 0;
}

void read_all_input() {
    char chunk[input_chunk_size];
    while (::read(STDIN_FILENO, chunk, sizeof chunk) > 0) {
    }
}

// Blanks to write from, made by the compiler: nothing runs before main.
struct BlankBlock {
    char bytes[4096];
    constexpr BlankBlock() : bytes{} {
        for (char& byte : bytes) {
            byte = ' ';
        }
    }
};
constexpr BlankBlock blank_block;

// Writes `size` blanks, in one write when they fit the block (every write of a
// session does: a record of up to 256 bytes is one write).
bool write_blanks(std::size_t size) {
    while (size > 0) {
        const std::size_t part = size < sizeof blank_block.bytes ? size : sizeof blank_block.bytes;
        const ssize_t written = ::write(STDOUT_FILENO, blank_block.bytes, part);
        if (written <= 0) {
            return false;
        }
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// `byte_count` blanks in `write_count` writes of as equal sizes as may be.
bool write_all_blanks(std::size_t byte_count, std::size_t write_count) {
    for (std::size_t write = 0; write < write_count; ++write) {
        const std::size_t size =
            byte_count / write_count + (write < byte_count % write_count ? 1 : 0);
        if (!write_blanks(size)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t byte_count = 0;
    std::size_t write_count = 0;
    if (argc != 3 || !parse_count(argv[1], byte_count) || !parse_count(argv[2], write_count) ||
        write_count == 0) {
        return 2;
    }
    read_all_input();
    return write_all_blanks(byte_count, write_count) ? 0 : 1;
}
