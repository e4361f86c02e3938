// A session in a pseudo-terminal, typed line by line as a person would: each
// line is typed only once its prompt is on the screen, so a prompt held back
// until later would stall the session and fail the test.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace {

class Terminal {
  public:
    explicit Terminal(std::vector<std::string> command) {
        const std::vector<char*> arguments = testing_support::null_terminated(command);
        child_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            ::execvp(arguments[0], arguments.data());
            ::_exit(127);
        }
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
    bool started() const { return child_ > 0; }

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

    void type_line(const std::string& line) {
        const std::string bytes = line + "\n";
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads what is left and returns the exit status of the program.
    int wait_for_exit() {
        while (read_some(20000)) {
        }
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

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
    std::string screen_;
    std::size_t seen_ = 0;
};

TEST(TerminalSession, EveryPromptIsOnTheScreenBeforeTheProgramWaits) {
    Terminal terminal(testing_support::program_command("planar_solver"));
    ASSERT_TRUE(terminal.started());
    const std::pair<const char*, const char*> dialogue[] = {
        {" Enter the number of demand points to be analyzed.", "1"},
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
    EXPECT_EQ(terminal.wait_for_exit(), 0);
}

}  // namespace
