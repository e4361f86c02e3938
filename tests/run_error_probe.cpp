// Raises the run-time error named on its command line, "input" or "output"
// and a number, or ends normally when given nothing; the tests watch what the
// process leaves behind.
#include <cstdlib>
#include <string_view>

#include "console_io/run_error.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        console_io::end_program();
    }
    const auto statement = std::string_view(argv[1]) == "input" ? console_io::StatementKind::input
                                                                : console_io::StatementKind::output;
    console_io::raise_run_error({static_cast<std::int32_t>(std::atoi(argv[2])), statement});
}
