#include "analysis/log_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/failure.h"
#include "platform/file_faults.h"
#include "platform/text_file.h"

namespace quorvel {

namespace {

// A read-only descriptor of the log, closed without raising when it goes.
class LogReader {
public:
    explicit LogReader(const std::filesystem::path& path) : path_(path) {
        openError_ = InjectedFileError(FileOperation::OpenRead, path);
        if (openError_ == 0) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            openError_ = fd_ < 0 ? errno : 0;
        }
    }
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;
    ~LogReader() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    bool IsOpen() const { return fd_ >= 0; }
    bool Status(struct stat& status) const { return ::fstat(fd_, &status) == 0; }
    int OpenError() const { return openError_; }

    // Bytes read at `offset`, 0 at the end.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
        if (const int injected = InjectedFileError(FileOperation::Read, path_)) {
            throw SystemFileError(injected);
        }
        ssize_t count;
        do {
            count = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
        } while (count < 0 && errno == EINTR);
        if (count < 0) {
            throw SystemFileError(errno);
        }
        return static_cast<std::size_t>(count);
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    int openError_ = 0;
};

}  // namespace

std::optional<ScannedLog> DescribeScannedLog(const std::filesystem::path& log,
                                             std::uint64_t consumed) {
    struct stat status {};
    if (::stat(log.c_str(), &status) != 0) {
        return std::nullopt;
    }
    ScannedLog scanned{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino), consumed};
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > consumed) {
        try {
            const LogReader reader(log);
            char next = 0;
            if (reader.IsOpen() && reader.ReadAt(consumed, &next, 1) == 1 &&
                next == text_file_detail::kEndOfFileByte) {
                scanned.size = size;
            }
        } catch (const InOutError&) {
            // Unreadable now: nothing counts as read beyond what was consumed.
        }
    }
    return scanned;
}

void CarryOverAppended(const std::filesystem::path& log, const ScannedLog& scanned,
                       FileReplacement& target) {
    const LogReader reader(log);
    if (!reader.IsOpen()) {
        throw SystemFileError(reader.OpenError());
    }
    struct stat status {};
    if (!reader.Status(status)) {
        throw SystemFileError(errno);
    }
    if (static_cast<std::uint64_t>(status.st_dev) != scanned.device ||
        static_cast<std::uint64_t>(status.st_ino) != scanned.inode ||
        static_cast<std::uint64_t>(status.st_size) < scanned.size) {
        throw Failure("The modem log changed during the analysis");
    }
    std::array<char, 65536> buffer;
    for (std::uint64_t offset = scanned.size;;) {
        const std::size_t count = reader.ReadAt(offset, buffer.data(), buffer.size());
        if (count == 0) {
            return;
        }
        target.WriteBytes({buffer.data(), count});
        offset += count;
    }
}

}  // namespace quorvel
