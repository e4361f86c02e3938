// Raises the run-time error named on its command line, "input" or "output"
// and a number, or ends normally when given nothing; the tests watch what the
// process leaves behind. A third word, a length, makes the system's text of
// every code that many letters x instead: the C library's own texts are all
// short, and a report line too long to be written in one piece would
// otherwise never be seen.
#include <cstdlib>
#include <string>
#include <string_view>

#include "console_io/run_error.hpp"

namespace {

std::string long_system_text;  // empty: the C library's own text

}  // namespace

// The console layer's call of strerror, redirected here by the linker
// (--wrap=strerror).
extern "C" char* __real_strerror(int code);
extern "C" char* __wrap_strerror(int code) {
    return long_system_text.empty() ? __real_strerror(code) : long_system_text.data();
}

int main(int argc, char** argv) {
    if (argc < 3) {
        console_io::end_program();
    }
    if (argc > 3) {
        long_system_text.assign(static_cast<std::size_t>(std::atoi(argv[3])), 'x');
    }
    const auto statement = std::string_view(argv[1]) == "input" ? console_io::StatementKind::input
                                                                : console_io::StatementKind::output;
    console_io::raise_run_error({static_cast<std::int32_t>(std::atoi(argv[2])), statement});
}
