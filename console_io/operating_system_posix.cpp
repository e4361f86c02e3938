// POSIX implementation of the operating-system services: descriptors 0, 1 and
// 2, strerror for the message texts and _exit for the end of the process.
#include "console_io/operating_system.hpp"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace console_io::os {
namespace {

// Whether SIGPIPE and SIGXFSZ are still to be ignored. The programs run one
// thread, so a plain flag is enough. It starts true, so that it lies with the
// initialised data, on a page that the console's buffers have written before
// the first write: a flag that starts false lies in zero-filled storage,
// where reading it and then writing it would cost a page fault each.
constinit bool write_signals_pending = true;

// A write to a pipe whose reader has gone must fail with EPIPE, and a write
// past the file-size limit with EFBIG, like any other write, so that it is
// reported; by default the process would be killed by SIGPIPE or SIGXFSZ
// before it could say anything. Done before the first write.
void ignore_write_signals() {
    if (write_signals_pending) {
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        write_signals_pending = false;
    }
}

// Writes all bytes to `descriptor`. Returns 0 or the errno of the failure.
std::int32_t write_all(int descriptor, std::string_view bytes) {
    ignore_write_signals();
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            // No progress and no error code: report it as an I/O error rather
            // than loop for ever.
            return EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

std::size_t read_standard_input(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t delivered = ::read(STDIN_FILENO, buffer, capacity);
        if (delivered >= 0) {
            return static_cast<std::size_t>(delivered);
        }
        if (errno != EINTR) {
            return 0;
        }
    }
}

std::int32_t write_standard_output(std::string_view bytes) {
    return write_all(STDOUT_FILENO, bytes);
}

void write_standard_error(std::string_view bytes) {
    (void)write_all(STDERR_FILENO, bytes);
}

std::string_view system_error_text(std::int32_t code) {
    return std::strerror(code);
}

void exit_process(std::int32_t status) {
    std::_Exit(status);
}

}  // namespace console_io::os
