/*
 * Makes a scratch directory whose name carries the creating process id, and lets a later start
 * sweep up those whose process is gone. The constructor builds the name and CreatorOf takes it
 * apart, so prefix, id, dash and suffix length must change together. The sweep deletes an entry
 * only after its name, process, type and owner have passed. ReadFailureOf stands apart and probes
 * a path by reading one byte.
 */
#include "platform/private_directory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/failure.h"

namespace quorvel {

namespace {

// The name carries the process id of the run that made the directory, so that a later start
// can tell the directories of runs that ended without removing them.
constexpr std::string_view kNamePrefix = "quorvel-run-";
constexpr std::string_view kUniqueSuffix = "XXXXXX";

std::filesystem::path BaseDirectory() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : base;
}

// The process id in a name that PrivateDirectory gives, or 0.
pid_t CreatorOf(std::string_view name) {
    if (!name.starts_with(kNamePrefix)) {
        return 0;
    }
    name.remove_prefix(kNamePrefix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::string_view rest(end, name.data() + name.size());
    // For "quorvel-run-412-a1B2c3" the number stops at the dash and rest is "-a1B2c3", 7
    // characters: the dash plus mkdtemp's six.
    if (error != std::errc() || pid <= 0 || rest.size() != kUniqueSuffix.size() + 1 ||
        rest.front() != '-') {
        return 0;
    }
    return pid;
}

// Signal 0 delivers nothing and only tests for the process. Any error but ESRCH, such as EPERM for
// another user's process, counts as running, so doubt keeps the directory.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

PrivateDirectory::PrivateDirectory() {
    const std::filesystem::path base = BaseDirectory();
    std::string pattern = (base / (std::string(kNamePrefix) + std::to_string(::getpid()) + "-" +
                                   std::string(kUniqueSuffix)))
                              .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw Failure("Could not create a scratch directory in " + base.string() + ": " +
                      std::strerror(errno));
    }
    // Taken after the call, because mkdtemp writes the final name over the X's in place.
    path_ = pattern;
}

PrivateDirectory::~PrivateDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void RemoveEndedRunsDirectories() {
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(BaseDirectory(), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        const pid_t creator = CreatorOf(entry.path().filename().string());
        if (creator == 0 || IsRunning(creator)) {
            continue;
        }
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::geteuid()) {
            continue;
        }
        // Links inside are removed, not followed.
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::optional<std::string> ReadFailureOf(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    char byte;
    // Opening a directory for reading succeeds and only the read fails. An empty file gives 0 and
    // counts as readable.
    const bool readable = ::read(fd, &byte, 1) >= 0;
    // Saved first, since close may overwrite errno.
    const int readError = errno;
    ::close(fd);
    if (!readable) {
        return std::strerror(readError);
    }
    return std::nullopt;
}

}  // namespace quorvel
