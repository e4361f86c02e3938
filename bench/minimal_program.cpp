// The least that a run of a solver program asks of the operating system, as
// the floor for timing whole runs: it reads its standard input to the end, 256
// bytes at a time as the console reader does, and writes a given number of
// bytes to standard output in a given number of writes.
//
//     minimal_program BYTES WRITES
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace {

bool parse_count(std::string_view text, std::size_t& count) {
    const std::from_chars_result end =
        std::from_chars(text.data(), text.data() + text.size(), count);
    return end.ec == std::errc{} && end.ptr == text.data() + text.size();
}

void read_all_input() {
    char chunk[256];
    while (::read(STDIN_FILENO, chunk, sizeof chunk) > 0) {
    }
}

bool write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// `byte_count` blanks in `write_count` writes of as equal sizes as may be.
bool write_blanks(std::size_t byte_count, std::size_t write_count) {
    const std::string blanks(byte_count / write_count + 1, ' ');
    for (std::size_t write = 0; write < write_count; ++write) {
        const std::size_t size =
            byte_count / write_count + (write < byte_count % write_count ? 1 : 0);
        if (!write_all(std::string_view(blanks).substr(0, size))) {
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
    return write_blanks(byte_count, write_count) ? 0 : 1;
}
