// WebAssembly implementation of the operating-system services. The program
// runs inside a JavaScript host (a web page, or Node.js), which gives it
// standard input, standard output and standard error through the imports of
// the module "weber_host", declared in the header that the build writes from
// the host interface, web/program/host_interface.mjs; the C library serves only
// memory and the message texts of its error numbers.
//
// A read of standard input may have to wait for the host, for a person to type
// the next line, without blocking the page. The build runs binaryen's asyncify
// pass over the program, with the read import as the one call that may
// suspend: the host then unwinds the program's call stack into the suspended
// read's area below, lets the page go on, and when the bytes arrive rewinds it
// and returns them from the same call.
#include "console_io/operating_system.hpp"

#include <cerrno>
#include <cstring>

#include "host_interface/weber_host_imports.hpp"

namespace {

// Room for the call stack of a read that waits: the asyncify pass keeps the
// live locals of every function between the program's entry and the read
// here. The dialogue's call chain is a handful of functions deep: a read
// saves a few hundred bytes at most, the most once its input statement has
// gone on past the end of a line, past an empty line before its value or to
// a further line for the rest of its values. docs/figures/suspended-read.md
// gives the bytes that each read saved and how many times the most of them
// the room holds, as bench/report_suspended_read.mjs measures them at the
// unwind of every read of sessions fed to the programs a byte at a time. A
// chain that did not fit would trap rather than overwrite memory.
constexpr std::size_t suspended_read_capacity = 16 * 1024;
alignas(8) unsigned char suspended_read_storage[suspended_read_capacity];

// A host writes and reads with 32-bit counts; the reader and the writer move
// at most `transfer_capacity` bytes at a time (console_io/transfer_capacity.hpp),
// but a report or a long record is handed on in pieces of this size.
constexpr std::size_t largest_transfer = std::size_t{1} << 30;

std::int32_t transfer_size(std::size_t size) {
    return static_cast<std::int32_t>(size < largest_transfer ? size : largest_transfer);
}

// The C library's message texts are those of Linux but for these, which are
// given in Linux's words so that a failed write is reported as on Linux.
struct SystemText {
    std::int32_t code;
    std::string_view text;
};
constexpr SystemText linux_texts[] = {
    {EIO, "Input/output error"},
    {EDQUOT, "Disk quota exceeded"},
};

}  // namespace

// The record the asyncify pass works with, in the layout it reads: where the
// next saved frame goes and where the room ends. Unwinding fills the room from
// its start, rewinding empties it again, so a record set once serves every
// read. The link exports its address (cmake/browser_programs.cmake) as a
// global rather than a function: an exported function of a command module
// would run the program's constructors again on every call.
struct SuspendedCallStack {
    unsigned char* next;
    unsigned char* end;
};
extern "C" constinit SuspendedCallStack suspended_read = {
    suspended_read_storage, suspended_read_storage + suspended_read_capacity};

namespace console_io::os {

std::size_t read_standard_input(char* buffer, std::size_t capacity) {
    const std::int32_t delivered = host_read_standard_input(buffer, transfer_size(capacity));
    return delivered > 0 ? static_cast<std::size_t>(delivered) : 0;
}

std::int32_t write_standard_output(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::int32_t piece = transfer_size(bytes.size());
        if (const std::int32_t code = host_write_standard_output(bytes.data(), piece); code != 0) {
            return code;
        }
        bytes.remove_prefix(static_cast<std::size_t>(piece));
    }
    return 0;
}

void write_standard_error(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::int32_t piece = transfer_size(bytes.size());
        host_write_standard_error(bytes.data(), piece);
        bytes.remove_prefix(static_cast<std::size_t>(piece));
    }
}

std::string_view system_error_text(std::int32_t code) {
    for (const SystemText& linux_text : linux_texts) {
        if (linux_text.code == code) {
            return linux_text.text;
        }
    }
    return std::strerror(code);
}

void exit_process(std::int32_t status) {
    host_exit_process(status);
}

}  // namespace console_io::os
