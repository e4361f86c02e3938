#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace testing_support {
namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

// Moves `descriptor` above the three standard ones. When the test runs with one
// of them closed, a new pipe end may take its number; the child's dup2 onto
// that number would then keep the end's close-on-exec flag (and could overwrite
// another end before it is copied), so the child would start without it.
int above_standard_descriptors(int descriptor) {
    if (descriptor > STDERR_FILENO) {
        return descriptor;
    }
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    check(moved >= 0, "fcntl");
    ::close(descriptor);
    return moved;
}

Pipe make_pipe() {
    int ends[2];
    check(::pipe2(ends, O_CLOEXEC) == 0, "pipe");
    return {above_standard_descriptors(ends[0]), above_standard_descriptors(ends[1])};
}

void close_if_open(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

// In the child, between fork and exec: only async-signal-safe calls, so
// everything exec needs is made before the fork.
[[noreturn]] void exec_child(char* const* arguments, char* const* environment,
                             const ChildOptions& options, const Pipe& input, const Pipe& output,
                             const Pipe& error) {
    if (options.input == ChildOptions::Input::closed) {
        ::close(STDIN_FILENO);
    } else {
        ::dup2(input.read_end, STDIN_FILENO);
    }
    if (options.output == ChildOptions::Output::closed) {
        ::close(STDOUT_FILENO);
    } else {
        ::dup2(output.write_end, STDOUT_FILENO);
    }
    ::dup2(error.write_end, STDERR_FILENO);
    // The child decides for itself what a broken pipe does.
    ::signal(SIGPIPE, SIG_DFL);
    if (options.address_space_limit) {
        const rlimit limit{*options.address_space_limit, *options.address_space_limit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execvpe(arguments[0], arguments, environment);
    ::_exit(127);
}

}  // namespace

std::vector<char*> null_terminated(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

ChildResult run_child(const std::vector<std::string>& command, const ChildOptions& options) {
    // The parent's environment, each extra entry replacing one of the same name.
    const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment_entries = options.environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const bool replaced = std::any_of(
            options.environment.begin(), options.environment.end(),
            [&](const std::string& extra) { return name_of(extra) == name_of(*entry); });
        if (!replaced) {
            environment_entries.emplace_back(*entry);
        }
    }
    const std::vector<char*> environment = null_terminated(environment_entries);
    std::vector<std::string> command_words = command;
    const std::vector<char*> arguments = null_terminated(command_words);

    // The parent must see a write to a child that stopped reading as an error,
    // not die of it.
    ::signal(SIGPIPE, SIG_IGN);
    Pipe input = make_pipe();
    Pipe output = make_pipe();
    Pipe error = make_pipe();
    const pid_t child = ::fork();
    check(child >= 0, "fork");
    if (child == 0) {
        exec_child(arguments.data(), environment.data(), options, input, output, error);
    }
    close_if_open(input.read_end);
    close_if_open(output.write_end);
    close_if_open(error.write_end);
    if (options.output == ChildOptions::Output::reader_gone) {
        close_if_open(output.read_end);
    }

    ChildResult result;
    std::size_t input_written = 0;
    if (options.standard_input.empty()) {
        close_if_open(input.write_end);
    }
    while (input.write_end >= 0 || output.read_end >= 0 || error.read_end >= 0) {
        pollfd watched[3] = {{input.write_end, POLLOUT, 0},
                             {output.read_end, POLLIN, 0},
                             {error.read_end, POLLIN, 0}};
        if (::poll(watched, 3, -1) < 0) {
            check(errno == EINTR, "poll");
            continue;
        }
        if (watched[0].revents != 0) {
            const std::string& bytes = options.standard_input;
            const ssize_t written =
                ::write(input.write_end, bytes.data() + input_written,
                        std::min<std::size_t>(bytes.size() - input_written, 65536));
            if (written < 0 ||
                (input_written += static_cast<std::size_t>(written)) == bytes.size()) {
                close_if_open(input.write_end);  // done, or the child stopped reading
            }
        }
        int* readers[2] = {&output.read_end, &error.read_end};
        std::string* sinks[2] = {&result.standard_output, &result.standard_error};
        for (int i = 0; i < 2; ++i) {
            if (watched[i + 1].revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = ::read(*readers[i], buffer, sizeof buffer);
            if (got <= 0) {
                close_if_open(*readers[i]);
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        check(errno == EINTR, "waitpid");
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

std::vector<std::string> program_command(const std::string& name) {
    std::vector<std::string> command;
    if (const char* launcher = std::getenv("SOLVER_TEST_LAUNCHER"); launcher != nullptr) {
        std::istringstream words(launcher);
        for (std::string word; words >> word;) {
            command.push_back(word);
        }
    }
    const char* directory = std::getenv("SOLVER_TEST_PROGRAM_DIRECTORY");
    const char* suffix = std::getenv("SOLVER_TEST_PROGRAM_SUFFIX");
    command.push_back(std::string(directory != nullptr ? directory : PROGRAM_DIRECTORY) + "/" +
                      name + (suffix != nullptr ? suffix : ""));
    return command;
}

}  // namespace testing_support
