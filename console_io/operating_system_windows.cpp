// Windows implementation of the operating-system services: the standard
// handles through GetStdHandle, ReadFile and WriteFile, FormatMessage for the
// message texts and ExitProcess for the end of the process.
#include "console_io/operating_system.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <array>

#include "console_io/decimal_conversion.hpp"

namespace console_io::os {
namespace {

// The most bytes one ReadFile or WriteFile call can be asked for.
DWORD call_size(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
}

// Writes all bytes to the standard handle `which`, fetching the handle anew for
// every call, since the process's standard handles may be changed at any time.
// A console or a pipe may take fewer bytes than offered; the rest follows in
// further calls. Returns 0, or the system's error code of the write that
// transferred nothing.
DWORD write_all(DWORD which, std::string_view bytes) {
    while (!bytes.empty()) {
        // Cleared first, so that the code read after a failed write is that
        // write's own and never one left over from an earlier call.
        SetLastError(ERROR_SUCCESS);
        DWORD written = 0;
        (void)WriteFile(GetStdHandle(which), bytes.data(), call_size(bytes.size()), &written,
                        nullptr);
        if (written == 0) {
            const DWORD code = GetLastError();
            // A write that makes no progress must still be reported as a
            // failure, even when the system left no code for it.
            return code != ERROR_SUCCESS ? code : ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

bool is_line_break(char c) {
    return c == '\r' || c == '\n';
}

// The system's messages end in a line break, and a few run over several lines.
// The report needs one line: the final line break is dropped and every inner
// one becomes a single blank.
std::size_t join_lines(char* text, std::size_t length) {
    while (length > 0 && is_line_break(text[length - 1])) {
        --length;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (!is_line_break(text[i])) {
            text[kept++] = text[i];
        } else if (!is_line_break(text[i + 1])) {
            text[kept++] = ' ';
        }
    }
    return kept;
}

}  // namespace

std::size_t read_standard_input(char* buffer, std::size_t capacity) {
    // Only the count delivered matters: a read that fails delivers nothing,
    // which is the end of input.
    DWORD delivered = 0;
    (void)ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, call_size(capacity), &delivered,
                   nullptr);
    return delivered;
}

std::int32_t write_standard_output(std::string_view bytes) {
    return static_cast<std::int32_t>(write_all(STD_OUTPUT_HANDLE, bytes));
}

void write_standard_error(std::string_view bytes) {
    (void)write_all(STD_ERROR_HANDLE, bytes);
}

// Room for the system's message text: Windows' messages are a line or two.
// Should one not fit, FormatMessageA fails and the code is named by its
// number, as a code without a message is.
constexpr std::size_t system_message_capacity = 2048;

std::string_view system_error_text(std::int32_t code) {
    static std::array<char, system_message_capacity> text;
    const DWORD system_code = static_cast<DWORD>(code);
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       system_code, 0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    if (length != 0) {
        return {text.data(), join_lines(text.data(), length)};
    }
    // A code the system has no message for is still named, by its number.
    constexpr std::string_view unknown = "Unknown system error ";
    const IntegerText number = integer_to_text(code, 1);
    char* end = std::copy(unknown.begin(), unknown.end(), text.data());
    end = std::copy(number.view().begin(), number.view().end(), end);
    return {text.data(), static_cast<std::size_t>(end - text.data())};
}

void exit_process(std::int32_t status) {
    // All bits of -1 are kept: the status is 0xFFFFFFFF on Windows, and 255
    // where a status holds 8 bits.
    ExitProcess(static_cast<UINT>(status));
}

}  // namespace console_io::os
