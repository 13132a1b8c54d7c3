#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>

#include "platform/text_file.h"

namespace quorvel {

namespace {

FileStatus StatusFrom(const struct stat& status) {
    FileStatus result;
    result.identity = {static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino)};
    result.size = static_cast<std::uint64_t>(status.st_size);
    result.mode = static_cast<unsigned>(status.st_mode & 07777);
    result.owner = static_cast<unsigned>(status.st_uid);
    result.group = static_cast<unsigned>(status.st_gid);
    result.regular = S_ISREG(status.st_mode);
    result.pipeOrSocket = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    return result;
}

constexpr auto kLeaseRetry = std::chrono::milliseconds(1);

}  // namespace

std::optional<FileStatus> StatusOfPath(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return StatusFrom(status);
}

std::optional<FileStatus> StatusOfDescriptor(int fd) {
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return StatusFrom(status);
}

FileHandle::FileHandle(const std::filesystem::path& path, Access access, const FileFaults& faults)
    : path_(path), faults_(&faults) {
    const bool reading = access == Access::Read;
    openError_ =
        faults.ErrorFor(reading ? FileOperation::OpenRead : FileOperation::OpenWrite, path);
    if (openError_ == 0) {
        const int flags = access == Access::ReadWrite ? O_RDWR
                          : access == Access::Create  ? O_RDONLY | O_CREAT
                                                      : O_RDONLY;
        fd_ = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
        openError_ = fd_ < 0 ? errno : 0;
    }
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : path_(std::move(other.path_)),
      faults_(other.faults_),
      fd_(std::exchange(other.fd_, -1)),
      openError_(other.openError_) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        path_ = std::move(other.path_);
        faults_ = other.faults_;
        fd_ = std::exchange(other.fd_, -1);
        openError_ = other.openError_;
    }
    return *this;
}

FileHandle::~FileHandle() { Close(); }

bool FileHandle::TryLock() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

FileHandle::Lease FileHandle::TryWriteLease(std::chrono::milliseconds patience) {
    if (fd_ < 0) {
        return Lease::Unsupported;
    }
    // A broken lease is told by a signal, SIGIO unless another is chosen, and SIGIO would end
    // the program. SIGURG is ignored unless a handler is set, and breaks need no handling:
    // the opener just waits for the release.
    if (::fcntl(fd_, F_SETSIG, SIGURG) != 0) {
        return Lease::Unsupported;
    }
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0) {
            return Lease::Granted;
        }
        if (errno != EAGAIN && errno != EBUSY) {
            return Lease::Unsupported;  // a file system without leases, or not our file
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            return Lease::InUse;
        }
        std::this_thread::sleep_for(kLeaseRetry);
    }
}

void FileHandle::ReleaseLease() {
    if (fd_ >= 0) {
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }
}

std::size_t FileHandle::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    if (const int injected = faults_->ErrorFor(FileOperation::Read, path_)) {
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

void FileHandle::Append(const char* bytes, std::size_t size) {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
        throw SystemFileError(errno);
    }
    WriteAt(static_cast<std::uint64_t>(end), bytes, size);
}

void FileHandle::WriteAt(std::uint64_t offset, const char* bytes, std::size_t size) {
    while (size > 0) {
        const int injected = faults_->ErrorFor(FileOperation::Write, path_);
        const ssize_t count =
            injected != 0 ? -1 : ::pwrite(fd_, bytes, size, static_cast<off_t>(offset));
        if (count < 0) {
            const int error = injected != 0 ? injected : errno;
            if (error == EINTR) {
                continue;
            }
            throw SystemFileError(error);
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
        offset += static_cast<std::uint64_t>(count);
    }
}

void FileHandle::Truncate(std::uint64_t size) {
    if (const int injected = faults_->ErrorFor(FileOperation::Write, path_)) {
        throw SystemFileError(injected);
    }
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        throw SystemFileError(errno);
    }
}

void FileHandle::Sync() {
    if (const int injected = faults_->ErrorFor(FileOperation::Sync, path_)) {
        throw SystemFileError(injected);
    }
    if (::fsync(fd_) != 0) {
        throw SystemFileError(errno);
    }
}

void FileHandle::Close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace quorvel
