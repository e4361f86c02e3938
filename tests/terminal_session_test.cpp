// Sessions in a pseudo-terminal, typed line by line as a person would: each
// line is typed only once its prompt is on the screen, so a prompt held back
// until later would stall the session and fail the test. The keys that stop
// or suspend a program at a Linux terminal do so through the terminal alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace {

// The two ends of a new pseudo-terminal, or what is missing for one: the
// master from /dev/ptmx, the slave from the devpts file system on /dev/pts,
// which a bare chroot or container may lack.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    std::string failure;
};

PseudoTerminal open_pseudo_terminal() {
    PseudoTerminal terminal;
    const auto fail = [&](const std::string& step) {
        terminal.failure = step + ": " + std::strerror(errno) +
                           "; a session at a terminal needs /dev/ptmx and a devpts file system "
                           "mounted on /dev/pts";
        return terminal;
    };
    terminal.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal.master < 0) {
        return fail("posix_openpt");
    }
    if (::grantpt(terminal.master) != 0 || ::unlockpt(terminal.master) != 0) {
        return fail("grantpt or unlockpt");
    }
    const char* const slave_name = ::ptsname(terminal.master);
    if (slave_name == nullptr) {
        return fail("ptsname");
    }
    terminal.slave = ::open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal.slave < 0) {
        return fail(std::string("opening ") + slave_name);
    }
    return terminal;
}

class Terminal {
  public:
    // Runs `command` with the terminal as its controlling terminal and its
    // standard input, output and error, and without core dumps, which a
    // program that Ctrl+\ ends would otherwise leave behind.
    explicit Terminal(std::vector<std::string> command) {
        PseudoTerminal terminal = open_pseudo_terminal();
        master_ = terminal.master;
        failure_ = terminal.failure;
        if (!failure_.empty()) {
            if (terminal.slave >= 0) {
                ::close(terminal.slave);
            }
            return;
        }
        const std::vector<char*> arguments = testing_support::null_terminated(command);
        child_ = ::fork();
        if (child_ == 0) {
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            if (::login_tty(terminal.slave) != 0) {
                ::_exit(126);
            }
            ::execvp(arguments[0], arguments.data());
            ::_exit(127);
        }
        if (child_ < 0) {
            failure_ = std::string("fork: ") + std::strerror(errno);
        }
        ::close(terminal.slave);
    }
    // A test that stopped early leaves no program running.
    ~Terminal() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    // Empty once the command runs in the terminal; else what kept it from it.
    const std::string& failure() const { return failure_; }

    // Reads the screen until `text` appears after what was seen before; false
    // when it does not appear within the time allowed.
    bool wait_for(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const std::size_t found = screen_.find(text, seen_);
            if (found != std::string::npos) {
                seen_ = found + text.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) {
                return false;
            }
        }
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void type_line(const std::string& line) { type(line + "\n"); }

    // Reads what is left and returns how the command ended, as waitpid tells.
    int wait_for_end() {
        while (read_some(20000)) {
        }
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
        return status;
    }

    const std::string& screen() const { return screen_; }

  private:
    bool read_some(int timeout_milliseconds) {
        pollfd watched{master_, POLLIN, 0};
        if (::poll(&watched, 1, timeout_milliseconds) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;  // the program has ended and closed the terminal
        }
        screen_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int master_ = -1;
    pid_t child_ = -1;
    std::string failure_;
    std::string screen_;
    std::size_t seen_ = 0;
};

constexpr const char* count_prompt = " Enter the number of demand points to be analyzed.";

// The words of `command` as one line of the shell, each in single quotes.
std::string shell_words(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& word : command) {
        line += (line.empty() ? "'" : " '");
        for (const char c : word) {
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        line += "'";
    }
    return line;
}

TEST(TerminalSession, EveryPromptIsOnTheScreenBeforeTheProgramWaits) {
    Terminal terminal(testing_support::program_command("planar_solver"));
    ASSERT_EQ(terminal.failure(), "");
    const std::pair<const char*, const char*> dialogue[] = {
        {count_prompt, "1"},
        {" Enter X value for number  1 demand point", "1"},
        {" Enter Y value for number  1 demand point", "2"},
        {" Enter Weight value for #  1 demand point", "1"},
        {" Enter an initial starting point x,y", "0"},
    };
    for (const auto& [prompt, answer] : dialogue) {
        ASSERT_TRUE(terminal.wait_for(prompt)) << prompt;
        terminal.type_line(answer);
    }
    // The y of the start point has no prompt of its own; the run goes on once it is typed.
    terminal.type_line("0");
    ASSERT_TRUE(terminal.wait_for(" Problem converged in  2 iterations."));
    ASSERT_TRUE(terminal.wait_for("  1.00000000,  2.00000000"));
    ASSERT_TRUE(terminal.wait_for(" Press enter to exit the program."));
    terminal.type_line("");
    const int status = terminal.wait_for_end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Ctrl+C and Ctrl+\ at a prompt end the program at once by their signals,
// with nothing written but the terminal's echo of the key.
TEST(TerminalSession, TheInterruptAndQuitKeysEndTheProgramByTheirSignals) {
    const struct {
        const char* key;
        const char* echo;
        int signal;
    } keys[] = {{"\x03", "^C", SIGINT}, {"\x1c", "^\\", SIGQUIT}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.echo);
        Terminal terminal(testing_support::program_command("planar_solver"));
        ASSERT_EQ(terminal.failure(), "");
        ASSERT_TRUE(terminal.wait_for(count_prompt));
        terminal.type(key.key);
        const int status = terminal.wait_for_end();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == key.signal) << status;
        EXPECT_EQ(terminal.screen().substr(terminal.screen().find(count_prompt)),
                  std::string(count_prompt) + "\r\r\n" + key.echo);
    }
}

// Ctrl+Z suspends the program where it waits, Bash reports the stop with the
// status 148, and `fg` lets the program go on: it reads the next lines as if
// nothing had happened.
TEST(TerminalSession, TheSuspendKeyStopsTheProgramUntilTheShellResumesIt) {
    const std::string program = shell_words(testing_support::program_command("planar_solver"));
    Terminal terminal(
        {"bash", "-c", "set -m; " + program + "; echo \"status $?\"; fg; echo \"status $?\""});
    ASSERT_EQ(terminal.failure(), "");
    ASSERT_TRUE(terminal.wait_for(count_prompt));
    terminal.type("\x1a");
    ASSERT_TRUE(terminal.wait_for("^Z"));
    ASSERT_TRUE(terminal.wait_for("Stopped"));
    ASSERT_TRUE(terminal.wait_for("status 148"));
    terminal.type_line("0");
    ASSERT_TRUE(terminal.wait_for(" Enter an initial starting point x,y"));
    terminal.type_line("0");
    terminal.type_line("0");
    ASSERT_TRUE(terminal.wait_for(" Problem converged in  1 iterations."));
    ASSERT_TRUE(terminal.wait_for(" Press enter to exit the program."));
    terminal.type_line("");
    ASSERT_TRUE(terminal.wait_for("status 0"));
    const int status = terminal.wait_for_end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
