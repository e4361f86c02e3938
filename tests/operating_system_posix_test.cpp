// The POSIX operating-system layer, and the writes that an error report makes
// through it, against a scripted kernel: the test links with the linker's
// --wrap for read, write and signal, so that the layer's system calls come
// here. Each read or write takes the next step of the script: how many bytes
// the call accepts or delivers, or the error it fails with. With no script
// running, a read or write goes to the real system call, a write followed by
// a mark when writes are marked; a signal disposition always goes to the real
// call, and is recorded.
#include "console_io/operating_system.hpp"
#include "console_io/run_error.hpp"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One system call's outcome: `count` bytes taken or delivered, or, with an
// `error`, a failure with that errno.
struct Step {
    std::size_t count;
    int error = 0;
};

struct Script {
    std::vector<Step> steps;
    std::size_t next = 0;
    std::string input;  // what reads deliver, from the start on
    std::size_t delivered = 0;
    // What the layer did.
    std::vector<int> descriptors;
    std::vector<std::size_t> sizes;  // the size each call asked for
    std::string written;
};

Script* running = nullptr;

using SignalHandler = void (*)(int);

// A signal disposition that the layer set, and how many writes the layer had
// made in the process before it.
struct DispositionSet {
    int signal;
    SignalHandler handler;
    std::size_t writes_before;
    bool operator==(const DispositionSet&) const = default;
};

void PrintTo(const DispositionSet& set, std::ostream* out) {
    *out << "signal " << set.signal << (set.handler == SIG_IGN ? " ignored" : " not ignored")
         << " after " << set.writes_before << " writes";
}

// Over the whole process, whichever tests ran before.
std::vector<DispositionSet> dispositions_set;
std::size_t writes_made = 0;

// Whether each real write is followed by a write of `write_mark`, so that a
// death test, which sees only the bytes that its child wrote, sees where each
// write ended.
bool marking_writes = false;
constexpr std::string_view write_mark = "|";

ssize_t scripted(int descriptor, std::size_t size, const std::function<void(std::size_t)>& move) {
    running->descriptors.push_back(descriptor);
    running->sizes.push_back(size);
    if (running->next == running->steps.size()) {
        ADD_FAILURE() << "a system call beyond the script";
        errno = EIO;
        return -1;
    }
    const Step step = running->steps[running->next++];
    if (step.error != 0) {
        errno = step.error;
        return -1;
    }
    const std::size_t count = std::min(step.count, size);
    move(count);
    return static_cast<ssize_t>(count);
}

}  // namespace

extern "C" ssize_t __real_write(int descriptor, const void* bytes, std::size_t size);
extern "C" ssize_t __real_read(int descriptor, void* buffer, std::size_t size);

extern "C" SignalHandler __real_signal(int signal, SignalHandler handler);

extern "C" ssize_t __wrap_write(int descriptor, const void* bytes, std::size_t size) {
    ++writes_made;
    if (running == nullptr) {
        const ssize_t written = __real_write(descriptor, bytes, size);
        if (marking_writes) {
            (void)__real_write(descriptor, write_mark.data(), write_mark.size());
        }
        return written;
    }
    return scripted(descriptor, size, [&](std::size_t count) {
        running->written.append(static_cast<const char*>(bytes), count);
    });
}

extern "C" ssize_t __wrap_read(int descriptor, void* buffer, std::size_t size) {
    if (running == nullptr) {
        return __real_read(descriptor, buffer, size);
    }
    return scripted(descriptor, size, [&](std::size_t count) {
        const std::size_t left = running->input.size() - running->delivered;
        ASSERT_LE(count, left) << "the script delivers more than its input";
        std::memcpy(buffer, running->input.data() + running->delivered, count);
        running->delivered += count;
    });
}

extern "C" SignalHandler __wrap_signal(int signal, SignalHandler handler) {
    dispositions_set.push_back({signal, handler, writes_made});
    return __real_signal(signal, handler);
}

namespace console_io::os {
namespace {

constexpr std::size_t everything = static_cast<std::size_t>(-1);

class OperatingSystemPosix : public ::testing::Test {
  protected:
    void TearDown() override { running = nullptr; }
    Script script;
    void run(std::vector<Step> steps) {
        script.steps = std::move(steps);
        running = &script;
    }
};

struct WriteCase {
    const char* name;
    std::string bytes;
    std::vector<Step> steps;
    std::int32_t result;
    std::string written;
    std::vector<std::size_t> sizes;  // asked for by each call, in order
};

// Every write goes on from where the last one stopped until all bytes are
// written: one byte, a short write, a write interrupted before it wrote
// anything. A failure returns its errno, and a write that takes nothing
// without an error is an I/O error, never a loop.
TEST_F(OperatingSystemPosix, StandardOutputContinuesShortWritesAndReportsFailures) {
    const WriteCase cases[] = {
        {"one byte", "x", {{everything}}, 0, "x", {1}},
        {"one byte at a time", "abc", {{1}, {1}, {1}}, 0, "abc", {3, 2, 1}},
        {"short, interrupted, the rest",
         "record\r\n",
         {{2}, {0, EINTR}, {3}, {everything}},
         0,
         "record\r\n",
         {8, 6, 6, 3}},
        {"a failure after a short write", "abcdef", {{4}, {0, EPIPE}}, EPIPE, "abcd", {6, 2}},
        {"a failure at once", "abc", {{0, ENOSPC}}, ENOSPC, "", {3}},
        {"no progress and no error", "abc", {{1}, {0}}, EIO, "a", {3, 2}},
        {"nothing to write", "", {}, 0, "", {}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        script = Script{};
        run(c.steps);
        const std::int32_t result = write_standard_output(c.bytes);
        running = nullptr;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(script.written, c.written);
        EXPECT_EQ(script.sizes, c.sizes);
        EXPECT_EQ(script.next, c.steps.size()) << "steps left unused";
        EXPECT_EQ(script.descriptors, std::vector<int>(c.sizes.size(), STDOUT_FILENO));
    }
}

TEST_F(OperatingSystemPosix, StandardErrorContinuesShortWritesAndIgnoresAFailure) {
    run({{1}, {0, EINTR}, {2}, {0, EPIPE}});
    write_standard_error("abcdef");
    running = nullptr;
    EXPECT_EQ(script.written, "abc");
    EXPECT_EQ(script.sizes, (std::vector<std::size_t>{6, 5, 5, 3}));
    EXPECT_EQ(script.descriptors, std::vector<int>(4, STDERR_FILENO));
}

// A write to a pipe whose reader has gone must fail with EPIPE, and one past
// the file-size limit with EFBIG, rather than kill the process, so SIGPIPE and
// SIGXFSZ are ignored before the first write. Once for the process: setting
// them again at every write would be two more system calls per write. The
// record covers every write of the process, so the test holds whatever tests
// wrote before it.
TEST_F(OperatingSystemPosix, TheWriteSignalsAreIgnoredOnceBeforeTheFirstWrite) {
    run({{everything}, {everything}, {everything}, {everything}});
    EXPECT_EQ(write_standard_output("a"), 0);
    write_standard_error("b");
    EXPECT_EQ(write_standard_output("c"), 0);
    write_standard_error("d");
    running = nullptr;
    EXPECT_EQ(script.written, "abcd");
    EXPECT_EQ(script.sizes, std::vector<std::size_t>(4, 1));  // one write system call each
    const std::vector<DispositionSet> ignored_before_any_write = {{SIGPIPE, SIG_IGN, 0},
                                                                  {SIGXFSZ, SIG_IGN, 0}};
    EXPECT_EQ(dispositions_set, ignored_before_any_write);
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        struct sigaction disposition {};
        ASSERT_EQ(sigaction(signal, nullptr, &disposition), 0);
        EXPECT_EQ(disposition.sa_handler, SIG_IGN) << "signal " << signal;
    }
}

// The regular expression of exactly `writes`, each followed by the mark.
std::string marked(const std::vector<std::string_view>& writes) {
    std::string pattern = "^";
    for (const std::string_view bytes : writes) {
        for (const char c : std::string(bytes) + std::string(write_mark)) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
                pattern += '\\';
            }
            pattern += c;
        }
    }
    return pattern + "$";
}

// An error report goes to standard error in the same writes whatever its
// message, since every message fits a report line: each of its first two
// lines one write, and the context line two, the statement and then the unit.
TEST(ErrorReportWrites, EachLineIsOneWriteAndTheContextLineTwo) {
    struct Case {
        RunError error;
        std::vector<std::string_view> writes;
    };
    const Case cases[] = {
        {{buffer_allocation_failed, StatementKind::input},
         {"? FORTRAN Runtime Error:\n", "? Buffer allocation failed\n", "? READ(UNIT=", "*,...\n"}},
        {{EPIPE, StatementKind::output},
         {"? System Error:\n", "? Broken pipe\n", "? WRITE(UNIT=", "*,...\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                marking_writes = true;
                raise_run_error(c.error);
            },
            ::testing::ExitedWithCode(255), marked(c.writes));
    }
}

struct ReadCase {
    const char* name;
    std::vector<Step> steps;
    std::size_t result;
};

// A read delivers what standard input gives, retries an interrupted one, and
// takes a failure or the end of input as 0 bytes.
TEST_F(OperatingSystemPosix, StandardInputRetriesInterruptedReads) {
    const ReadCase cases[] = {
        {"one byte", {{1}}, 1},
        {"what one read gives", {{5}}, 5},
        {"interrupted twice", {{0, EINTR}, {0, EINTR}, {3}}, 3},
        {"the end of input", {{0}}, 0},
        {"a failure", {{0, EIO}}, 0},
        {"interrupted, then a failure", {{0, EINTR}, {0, EBADF}}, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        script = Script{};
        script.input = "12345";
        run(c.steps);
        char buffer[256] = {};
        const std::size_t result = read_standard_input(buffer, sizeof buffer);
        running = nullptr;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::string_view(buffer, result),
                  std::string_view(script.input).substr(0, result));
        EXPECT_EQ(script.next, c.steps.size());
        EXPECT_EQ(script.descriptors, std::vector<int>(c.steps.size(), STDIN_FILENO));
        EXPECT_EQ(script.sizes, std::vector<std::size_t>(c.steps.size(), sizeof buffer));
    }
}

}  // namespace
}  // namespace console_io::os
