// The real program stopped by SIGINT, SIGTERM or SIGHUP while it scans a large log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/report_command.h"
#include "log_generator/call_log.h"
#include "tests/support/scratch_directory.h"

extern char** environ;

namespace quorvel {
namespace {

constexpr std::string_view kProgressText = "Reading the modem log: ";
// What takes the progress line away: a carriage return, blanks over it, a carriage return.
const std::string kClearedProgress = "\r" + std::string(kProgressText.size() + 4, ' ') + "\r";

std::set<std::string> NamesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The real program with its output on a pipe and its error output on a terminal, as a user
// who pipes the report sees it.
class RunningReport {
public:
    explicit RunningReport(const std::vector<std::string>& args) {
        int outPipe[2];
        int slave = -1;
        if (::pipe2(outPipe, O_CLOEXEC) != 0 ||
            ::openpty(&terminal_, &slave, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("no pipe or terminal for the report");
        }
        // The program holds only the ends that it is given.
        ::fcntl(terminal_, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        // The bytes as the program writes them, without line-end translation.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        out_ = outPipe[0];

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&files, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&files, slave, STDERR_FILENO);
        // Whatever the test runner ignores or blocks, the program starts as from a shell.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            sigaddset(&signals, signal);
        }
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::vector<std::string> argv = {QUORVEL_REPORT_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        const int error =
            ::posix_spawn(&pid_, argv[0].c_str(), &files, &attributes, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        ::close(outPipe[1]);
        ::close(slave);
        if (error != 0) {
            throw std::runtime_error("cannot start " + argv[0]);
        }
    }
    RunningReport(const RunningReport&) = delete;
    RunningReport& operator=(const RunningReport&) = delete;
    ~RunningReport() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        ::close(out_);
        ::close(terminal_);
    }

    // Waits until the program scans the log (`scanning` tells) and shows its progress line while
    // it does. From the start of the scan this reader takes the program's lines a little at a
    // time: the program cannot scan further ahead than a pipe's worth of lines, so the scan
    // still runs when the progress line shows, however fast the machine. False when the program
    // ended before.
    bool AwaitProgressDuringTheScan(const std::function<bool()>& scanning) {
        std::size_t scanShownFrom = std::string::npos;
        while (scanShownFrom == std::string::npos ||
               terminalText_.find(kProgressText, scanShownFrom) == std::string::npos) {
            if (scanShownFrom == std::string::npos && scanning()) {
                scanShownFrom = terminalText_.size();
            }
            const bool paced = scanShownFrom != std::string::npos;
            pollfd fds[] = {{terminal_, POLLIN, 0},
                            {out_, static_cast<short>(paced ? 0 : POLLIN), 0}};
            const int ready = ::poll(fds, 2, kPaceMilliseconds);
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            if ((fds[0].revents & POLLIN) != 0 && !ReadInto(terminal_, terminalText_)) {
                return false;
            }
            const bool outReady = (fds[1].revents & (POLLIN | POLLHUP)) != 0;
            if ((paced && ready == 0) || outReady) {
                if (!ReadInto(out_, outText_, paced ? kPacedBytes : kWholeRead)) {
                    return false;
                }
            }
        }
        return true;
    }

    void Send(int signal) const { ::kill(pid_, signal); }

    // Reads both outputs to their end and gives the exit status, -1 for an end by a signal.
    int Finish() {
        bool outOpen = true;
        bool terminalOpen = true;
        while (outOpen || terminalOpen) {
            pollfd fds[] = {{outOpen ? out_ : -1, POLLIN, 0},
                            {terminalOpen ? terminal_ : -1, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
                break;
            }
            if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                outOpen = ReadInto(out_, outText_);
            }
            if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                terminalOpen = ReadInto(terminal_, terminalText_);
            }
        }
        return Wait();
    }

    const std::string& Out() const { return outText_; }
    const std::string& Terminal() const { return terminalText_; }

private:
    static constexpr int kPaceMilliseconds = 10;
    static constexpr std::size_t kPacedBytes = 2048;
    static constexpr std::size_t kWholeRead = 65536;

    // False at the end: end of file on the pipe, EIO on a terminal nobody holds any more.
    static bool ReadInto(int fd, std::string& text, std::size_t most = kWholeRead) {
        std::string buffer(most, '\0');
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count <= 0) {
            return count < 0 && errno == EINTR;
        }
        text.append(buffer.data(), static_cast<std::size_t>(count));
        return true;
    }

    int Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int terminal_ = -1;
    std::string outText_;
    std::string terminalText_;
};

struct SignalCase {
    const char* name;
    int signal;
    bool keepLog;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class ReportInterruptionTest : public ::testing::TestWithParam<SignalCase> {
protected:
    // Large enough that a pipe's worth of call lines is a small part of it.
    static const std::string& LargeLog() {
        static const std::string log = generator::CallLog(21, 60000);
        return log;
    }

    testing::ScratchDirectory scratch;
    std::filesystem::path settings = testing::CopyFixture("quorvel.ini", scratch.Path());
    std::filesystem::path log = scratch / "modemlog.txt";
    std::filesystem::path temp = scratch / "tempfile.txt";
};

TEST_P(ReportInterruptionTest, TheProgramStopsMidScanAndLeavesTheLogAndNothingElse) {
    const SignalCase& c = GetParam();
    testing::WriteFileBytes(log, LargeLog());
    std::vector<std::string> args = {"--settings", settings.string(), "--log",
                                     log.string(), "--temp",          temp.string()};
    if (c.keepLog) {
        args.push_back("--keep-log");
    }
    RunningReport report(args);
    // The scan runs once it has its temporary file and, when it reduces, the reduced log.
    const auto scanning = [&] {
        const std::set<std::string> names = NamesIn(scratch.Path());
        return names.contains("tempfile.txt") &&
               (c.keepLog || std::any_of(names.begin(), names.end(), [](const std::string& name) {
                    return name.starts_with(".modemlog.txt.");
                }));
    };
    ASSERT_TRUE(report.AwaitProgressDuringTheScan(scanning)) << report.Terminal();
    report.Send(c.signal);
    const int status = report.Finish();

    EXPECT_EQ(status, 128 + c.signal);
    EXPECT_EQ(report.Out().find("Dialprice:"), std::string::npos);
    EXPECT_EQ(testing::ReadFileBytes(log), LargeLog());
    EXPECT_EQ(NamesIn(scratch.Path()), (std::set<std::string>{"modemlog.txt", "quorvel.ini"}));
    EXPECT_TRUE(report.Terminal().ends_with(kClearedProgress)) << report.Terminal();
    EXPECT_EQ(report.Terminal().find("Error:"), std::string::npos) << report.Terminal();
}

INSTANTIATE_TEST_SUITE_P(Signals, ReportInterruptionTest,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT, false},
                                           SignalCase{"SIGTERM", SIGTERM, false},
                                           SignalCase{"SIGHUP", SIGHUP, false},
                                           SignalCase{"SIGINT_keeping_the_log", SIGINT, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvel
