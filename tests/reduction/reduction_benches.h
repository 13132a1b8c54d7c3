#pragma once

// Benches for the reduction as people meet it: other users, writers that append, a log in a
// folder that takes no new file, and crashes at any step.

#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "reduction/in_place_rewrite.h"
#include "tests/reduction/reducing_bench.h"

namespace quorvel::testing {

// Runs `body` in a child process as another user and gives what it returns. The user gets a
// state folder of their own: `state`, or one beside the tests' own.
inline std::string RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                             const std::function<std::string()>& body, std::string state = {}) {
    if (state.empty()) {
        state = std::string(std::getenv("XDG_STATE_HOME")) + "-" + std::to_string(uid);
    }
    std::filesystem::create_directories(state);
    if (::chown(state.c_str(), uid, gid) != 0 || ::chmod(state.c_str(), 0700) != 0) {
        return "no state folder";
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result = "could not become the user";
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
            ::setresuid(uid, uid, uid) == 0) {
            result = body();
        }
        const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

inline std::vector<std::string> NamesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A process that appends numbered token lines to the log until it is stopped.
class LogWriter {
public:
    enum class Kind { KeepsTheLogOpen, OpensTheLogForEachLine };

    LogWriter(const std::filesystem::path& log, Kind kind) {
        void* shared = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        shared_ = new (shared) Shared{};
        child_ = ::fork();
        if (child_ == 0) {
            Write(log, kind);
        }
    }
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;
    ~LogWriter() {
        Stop();
        ::munmap(shared_, sizeof(Shared));
    }

    static std::string Line(std::uint64_t number) {
        char text[32];
        std::snprintf(text, sizeof text, "Dialing #%08llu",
                      static_cast<unsigned long long>(number));
        return LogLine(kTuesday, "08:00", text);
    }

    // False when the writer did not get that far within a few seconds.
    bool WaitForLines(std::uint64_t count) const {
        for (int wait = 0; wait < 50000 && child_ > 0; ++wait) {
            if (shared_->written.load() >= count) {
                return true;
            }
            ::usleep(100);
        }
        return false;
    }

    // Gives the number of lines written.
    std::uint64_t Stop() {
        if (child_ > 0) {
            shared_->stop.store(true);
            int status = 0;
            ::waitpid(child_, &status, 0);
            child_ = -1;
        }
        return shared_->written.load();
    }

private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<std::uint64_t> written{0};
    };

    [[noreturn]] void Write(const std::filesystem::path& log, Kind kind) {
        int fd = kind == Kind::KeepsTheLogOpen ? ::open(log.c_str(), O_WRONLY | O_APPEND) : -1;
        for (std::uint64_t number = 0; !shared_->stop.load(); ++number) {
            if (kind == Kind::OpensTheLogForEachLine) {
                fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
            }
            const std::string line = Line(number);
            if (fd < 0 ||
                ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                ::_exit(1);
            }
            if (kind == Kind::OpensTheLogForEachLine) {
                ::close(fd);
            }
            shared_->written.store(number + 1);
        }
        ::_exit(0);
    }

    Shared* shared_ = nullptr;
    pid_t child_ = -1;
};

// The numbers of the writer's lines, in the order in which the log holds them.
inline std::vector<std::uint64_t> WriterNumbers(const std::string& log) {
    std::vector<std::uint64_t> numbers;
    for (std::size_t at = log.find('#'); at != std::string::npos; at = log.find('#', at + 1)) {
        numbers.push_back(std::stoull(log.substr(at + 1, 8)));
    }
    return numbers;
}

inline void AppendFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// A log in a folder that takes no new file, owned by the user who reduces it, and the folder
// of the temporary file, as user 1000 meets them.
struct InPlaceBench {
    static constexpr uid_t kUser = 1000;

    InPlaceBench() {
        std::filesystem::permissions(scratch.Path(), std::filesystem::perms(0755));
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(temps);
        ::chmod(temps.c_str(), 01777);
        for (int call = 0; call < 1500; ++call) {
            original += FullLog();
        }
        WriteFileBytes(log, original);
        logIdentity = StatusOfPath(log)->identity;
        ::chown(log.c_str(), kUser, kUser);
        ::chown(folder.c_str(), kUser, kUser);
        ::chmod(folder.c_str(), 0555);
    }

    std::filesystem::path temp() const { return temps / "quorvel.tmp"; }
    // The journal and source of a rewrite of the log, in the user's state folder of this
    // bench alone.
    RewritePlaces places() const { return RewritePlacesFor(state / "quorvel", logIdentity); }
    std::filesystem::path journal() const { return places().journal; }

    // Runs `body` on an analyser of the log as user 1000 and gives the messages it showed;
    // `tempName` names the temporary file in `temps`.
    std::string AsUser(const std::function<void(TReadLog&)>& body, const FileFaults& faults,
                       const std::string& tempName = "quorvel.tmp") {
        return RunAsUser(
            kUser, kUser, {},
            [&]() {
                HeadlessWindow window;
                UseDefaultSettings(window.MutableSettings(), temps);
                window.MutableSettings().ModemLogPath = log.string();
                window.MutableSettings().TempFilePath = (temps / tempName).string();
                window.MutableSettings().ReduceSize = true;
                TReadLog readLog(window, faults);
                readLog.Init();
                body(readLog);
                std::string texts;
                for (const ShownMessage& message : window.Messages()) {
                    texts += message.text + "\n";
                }
                return texts;
            },
            state.string());
    }

    // What the reduction by a renamed new file makes of the log.
    std::string ReducedByRename() const {
        ReducingBench bench;
        bench.WriteLog(original);
        bench.readLog.Analyse(kMon, kMon);
        return bench.LogBytes();
    }

    ScratchDirectory scratch;
    std::filesystem::path folder = scratch / "logs";
    std::filesystem::path temps = scratch / "temps";
    std::filesystem::path log = folder / "modemlog.txt";
    std::filesystem::path state = scratch / "state";
    FileIdentity logIdentity;
    std::string original;
};

inline const auto kAnalyse = [](TReadLog& readLog) { readLog.Analyse(kMon, kMon); };
inline const auto kFinish = [](TReadLog& readLog) { readLog.FinishInterruptedReduction(); };

// Fails the `count`th `operation` on `path`, as a crash at that moment would stop the run.
class FaultAt : public FileFaults {
public:
    FaultAt(FileOperation operation, std::filesystem::path path, int count)
        : operation_(operation), path_(std::move(path)), count_(count) {}
    int ErrorFor(FileOperation operation, const std::filesystem::path& path) const override {
        return operation == operation_ && path == path_ && --count_ == 0 ? EIO : 0;
    }

private:
    FileOperation operation_;
    std::filesystem::path path_;
    mutable int count_;
};

}  // namespace quorvel::testing
