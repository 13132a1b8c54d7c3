/*
 * Wraps one descriptor together with its path and a source of injected faults, which reads,
 * writes, attribute changes, truncation and sync ask before the system call. A failed open does
 * not throw; its errno is kept for OpenError. The write lease relies on a process-wide SIGURG
 * handler that notes when a break began, in a table indexed by descriptor number, and
 * LeaseHeldSafely measures the time left from that note. Moving a handle passes on the descriptor
 * number, so the lock, the lease and the table slot stay valid.
 */
#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <mutex>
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
    // The mask drops the file type, which the flags below carry: 0100644 becomes 0644.
    result.mode = static_cast<unsigned>(status.st_mode & 07777);
    result.owner = static_cast<unsigned>(status.st_uid);
    result.group = static_cast<unsigned>(status.st_gid);
    result.links = static_cast<std::uint64_t>(status.st_nlink);
    result.regular = S_ISREG(status.st_mode);
    result.directory = S_ISDIR(status.st_mode);
    result.symbolicLink = S_ISLNK(status.st_mode);
    result.pipeOrSocket = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    return result;
}

constexpr auto kLeaseRetry = std::chrono::milliseconds(1);

// When a break of the lease on each descriptor began, in CLOCK_MONOTONIC nanoseconds; 0 for
// none. Written by the lease signal's handler, so plain lock-free atomics.
constexpr int kBreakSlots = 1024;
std::atomic<std::int64_t> breakStarted[kBreakSlots];

// clock_gettime may be called from a signal handler, and the monotonic clock does not jump when
// the system time is set.
std::int64_t MonotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The descriptor is in si_fd because F_SETSIG chose the signal and SA_SIGINFO is set. One beyond
// the table gets no note, and LeaseHeldSafely then answers false as soon as its lease is broken.
void NoteLeaseBreak(int, siginfo_t* info, void*) {
    if (info != nullptr && info->si_fd >= 0 && info->si_fd < kBreakSlots) {
        breakStarted[info->si_fd].store(MonotonicNanoseconds(), std::memory_order_relaxed);
    }
}

// A broken lease is told by a signal, SIGIO unless another is chosen, and SIGIO would end the
// program. SIGURG is ignored by default, so a process that never takes a lease loses nothing.
bool WatchLeaseBreaks() {
    // Installed once, on the first call, for the whole process; later calls return the same
    // outcome. SA_RESTART spares other code most interrupted system calls.
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = NoteLeaseBreak;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGURG, &action, nullptr) == 0;
    }();
    return installed;
}

// The system's time from a lease break to the opener going ahead anyway.
std::int64_t LeaseBreakNanoseconds() {
    // Stays at 45 when the file cannot be opened.
    std::int64_t seconds = 45;
    std::ifstream("/proc/sys/fs/lease-break-time") >> seconds;
    return seconds * 1'000'000'000;
}

}  // namespace

std::optional<FileStatus> StatusOfPath(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return StatusFrom(status);
}

std::optional<FileStatus> StatusOfLink(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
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

FileHandle::FileHandle(const std::filesystem::path& path, Access access, const FileFaults& faults,
                       Links links)
    : path_(path), faults_(&faults) {
    const bool reading = access == Access::Read;
    // An injected error skips the open, so the handle stays closed just as after a real refusal.
    // Every access other than Read asks as OpenWrite, Create included.
    openError_ =
        faults.ErrorFor(reading ? FileOperation::OpenRead : FileOperation::OpenWrite, path);
    if (openError_ == 0) {
        int flags = O_RDONLY;
        switch (access) {
            case Access::Read:
                break;
            case Access::Create:
                flags = O_RDONLY | O_CREAT;
                break;
            case Access::ReadWrite:
                flags = O_RDWR;
                break;
            case Access::CreateReadWrite:
                flags = O_RDWR | O_CREAT;
                break;
            case Access::ReadAppend:
                flags = O_RDWR | O_APPEND;
                break;
        }
        if (links == Links::Refuse) {
            flags |= O_NOFOLLOW;
        }
        // O_NONBLOCK keeps the open of a FIFO from waiting for its other end, and O_CLOEXEC closes
        // the descriptor in programs started later. The process's umask cuts 0666, to 0644 with a
        // umask of 022.
        fd_ = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
        openError_ = fd_ < 0 ? errno : 0;
    }
}

// The source keeps no descriptor, so its destructor closes nothing. The fault source is only
// pointed to and must outlive both handles.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : path_(std::move(other.path_)),
      faults_(other.faults_),
      fd_(std::exchange(other.fd_, -1)),
      openError_(other.openError_) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far goes first, or it would leak.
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
    // The signal must be chosen before the lease is taken, or an early break would arrive as
    // SIGIO.
    if (fd_ < 0 || !WatchLeaseBreaks() || ::fcntl(fd_, F_SETSIG, SIGURG) != 0) {
        return Lease::Unsupported;
    }
    if (fd_ < kBreakSlots) {
        // Descriptor numbers are used again, so a time left by an earlier lease would pass for a
        // break of this one.
        breakStarted[fd_].store(0, std::memory_order_relaxed);
    }
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Tried before the time is checked, so a patience of zero still makes one attempt.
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

// Openers waiting on the lease go ahead from here. The noted break time stays until the next
// TryWriteLease on this number.
void FileHandle::ReleaseLease() {
    if (fd_ >= 0) {
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }
}

// During a break F_GETLEASE already reports the type the lease is being reduced to, so anything
// but F_WRLCK means broken. A handle without a lease gives the same answer.
bool FileHandle::LeaseBroken() const { return fd_ < 0 || ::fcntl(fd_, F_GETLEASE) != F_WRLCK; }

bool FileHandle::LeaseHeldSafely() const {
    if (!LeaseBroken()) {
        return true;
    }
    // A break whose start is unknown is taken as long over.
    if (fd_ < 0 || fd_ >= kBreakSlots) {
        return false;
    }
    const std::int64_t started = breakStarted[fd_].load(std::memory_order_relaxed);
    // A zero means that no break was noted, which counts as too late. With a break time of 45
    // seconds this holds for 22.5 seconds, leaving as long again for the work begun on the answer.
    return started != 0 && MonotonicNanoseconds() - started < LeaseBreakNanoseconds() / 2;
}

// The buffer grows from 256 to 1024 to 4096 bytes and so on while the value does not fit. An empty
// attribute gives an empty string, not nothing.
std::optional<std::string> FileHandle::Attribute(const char* name) const {
    std::string value(256, '\0');
    for (;;) {
        const ssize_t size = ::fgetxattr(fd_, name, value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            return value;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
        value.resize(value.size() * 4);
    }
}

void FileHandle::SetAttribute(const char* name, std::string_view value) {
    if (const int injected = faults_->ErrorFor(FileOperation::Write, path_)) {
        throw SystemFileError(injected);
    }
    // Flags of 0 create the attribute or replace its value.
    if (::fsetxattr(fd_, name, value.data(), value.size(), 0) != 0) {
        throw SystemFileError(errno);
    }
}

void FileHandle::RemoveAttribute(const char* name) {
    if (const int injected = faults_->ErrorFor(FileOperation::Write, path_)) {
        throw SystemFileError(injected);
    }
    if (::fremovexattr(fd_, name) != 0 && errno != ENODATA) {
        throw SystemFileError(errno);
    }
}

void FileHandle::ChangeOwnerAndMode(unsigned owner, unsigned group, unsigned mode) {
    // chown may clear set-id bits, so the mode goes last.
    const std::optional<FileStatus> own = Status();
    if (!own) {
        throw SystemFileError(errno);
    }
    if ((own->owner != owner || own->group != group) && ::fchown(fd_, owner, group) != 0) {
        throw SystemFileError(errno);
    }
    if (::fchmod(fd_, mode & 07777) != 0) {
        throw SystemFileError(errno);
    }
}

// pread leaves the file position alone, so descriptors sharing it are not disturbed. The count may
// be less than size before the end too; a caller that needs all the bytes must ask again.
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

// With ReadAppend, Linux sends the write to the current end whatever offset is given, so bytes
// that another process added after the lseek survive. With the other accesses the end found here
// is where the bytes go.
void FileHandle::Append(const char* bytes, std::size_t size) {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
        throw SystemFileError(errno);
    }
    WriteAt(static_cast<std::uint64_t>(end), bytes, size);
}

// The system may take only part: of 10 bytes at offset 100 it may write 4, and the next pass
// writes 6 at 104. A failure midway throws and leaves the earlier part in the file.
void FileHandle::WriteAt(std::uint64_t offset, const char* bytes, std::size_t size) {
    while (size > 0) {
        // Asked on each pass, so a fault can also strike after a partial write; an injected EINTR
        // is retried like a real one.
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

// A size beyond the present end lengthens the file with zero bytes.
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

// The copy shares the file position and the flock, so the lock lasts until both descriptors are
// closed.
int FileHandle::Duplicate() const { return fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

// Resetting the number makes a second Close, or the destructor after it, do nothing. An error from
// close is dropped, so a caller that must know its data reached the disk calls Sync first.
void FileHandle::Close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace quorvel
