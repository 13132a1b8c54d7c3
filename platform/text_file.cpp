#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/background_sync.h"

namespace quorvel {

namespace {

using text_file_detail::FindLineStop;
using text_file_detail::kEndOfFileByte;

constexpr std::size_t kBufferSize = 256 * 1024;
// Room after the valid bytes for the sentinel and for whole-vector loads that start before it.
constexpr std::size_t kPadding = 64;
constexpr char kSentinel = '\r';
// Bytes that one Write hands to the system as they are, with what is buffered before them.
constexpr std::size_t kDirectWriteBytes = 16 * 1024;
// How much WriteBehind lets pile up before it syncs: each sync waits for the whole disk cache.
constexpr std::uint64_t kWriteBehindStep = 16 << 20;

void ThrowIfInjected(int error) {
    if (error != 0) {
        throw SystemFileError(error);
    }
}

// Opened without blocking, so a FIFO cannot hang the program; a file that is read or written
// from here on blocks again as files do.
bool ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

InOutError SystemFileError(int errorNumber) { return InOutError(std::strerror(errorNumber)); }

TextFile::TextFile(const FileFaults& faults) : faults_(&faults) {}

TextFile::~TextFile() { CloseQuietly(); }

void TextFile::Reset(const std::filesystem::path& path) {
    CloseQuietly();
    path_ = path;
    writing_ = false;
    atEnd_ = false;
    begin_ = 0;
    end_ = 0;
    position_ = 0;
    writeBehind_ = false;
    written_ = 0;
    syncRequested_ = 0;
    cutAtClose_ = false;
}

void TextFile::Attach(int fd, bool writing) {
    fd_ = fd;
    writing_ = writing;
    if (!buffer_) {
        // Not zero-filled: no byte is used before it was read or written.
        buffer_ = MakePageBuffer(kBufferSize + kPadding);
    }
}

int TextFile::Open(const std::filesystem::path& path, char mode) {
    Reset(path);
    if (mode == 'r') {
        if (Injected(FileOperation::OpenRead) != 0) {
            return -1;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) ||
            S_ISSOCK(status.st_mode) || !ClearNonBlocking(fd)) {
            ::close(fd);
            return -1;
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        Attach(fd, false);
        return 0;
    }
    if (mode == 'w') {
        if (Injected(FileOperation::OpenWrite) != 0) {
            return -1;
        }
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            return -1;
        }
        if (!ClearNonBlocking(fd)) {
            ::close(fd);
            return -1;
        }
        Attach(fd, true);
        return 0;
    }
    return 0;
}

int TextFile::OpenForWriting(const std::filesystem::path& path, FileHandle& file) {
    Reset(path);
    if (Injected(FileOperation::OpenWrite) != 0 || !file.IsOpen()) {
        return -1;
    }
    const int fd = file.Duplicate();
    if (fd < 0) {
        return -1;
    }
    if (!ClearNonBlocking(fd) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    Attach(fd, true);
    // Emptied only at Close: an old file's pages are overwritten rather than freed and
    // allocated again, and a file emptied first is flushed by some file systems as it closes.
    cutAtClose_ = true;
    return 0;
}

int TextFile::CreateNew(const std::filesystem::path& path,
                        std::optional<unsigned> exactPermissions) {
    Reset(path);
    if (const int error = Injected(FileOperation::OpenWrite); error != 0) {
        return error;
    }
    const mode_t requested = exactPermissions ? static_cast<mode_t>(*exactPermissions) : 0666;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, requested);
    if (fd < 0) {
        return errno;
    }
    // The umask applied at creation must not strip the bits being kept.
    if (exactPermissions && ::fchmod(fd, requested) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return error;
    }
    Attach(fd, true);
    return 0;
}

void TextFile::RequireReading() const {
    if (!IsOpen() || writing_) {
        throw SystemFileError(EBADF);
    }
}

void TextFile::RequireWriting() const {
    if (!IsOpenForWriting()) {
        throw SystemFileError(EBADF);
    }
}

bool TextFile::Fill() {
    if (atEnd_) {
        return false;
    }
    ThrowIfInjected(Injected(FileOperation::Read));
    ssize_t count;
    do {
        count = ::read(fd_, buffer_.get(), kBufferSize);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        throw SystemFileError(errno);
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(count);
    buffer_[end_] = kSentinel;
    atEnd_ = count == 0;
    return !atEnd_;
}

bool TextFile::Eof() {
    RequireReading();
    if (begin_ == end_ && !Fill()) {
        return true;
    }
    return buffer_[begin_] == kEndOfFileByte;
}

void TextFile::ReadLine(std::string& line, std::size_t keep) {
    std::string_view view;
    if (NextLine(view, keep)) {
        line.assign(view);
    } else {
        line.clear();
    }
}

// What NextLine does not take inline: the first line of a block, a line that runs into the
// block's end or whose terminator is its last byte (a line feed may follow in the next block),
// a line that a 0x1A ends. Its kept part goes to spill_, as a refill overwrites the block.
bool TextFile::NextLineInFull(std::string_view& line, std::size_t keep) {
    RequireReading();
    if ((begin_ == end_ && !Fill()) || buffer_[begin_] == kEndOfFileByte) {
        return false;
    }
    spill_.clear();
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            break;
        }
        const char* start = buffer_.get() + begin_;
        const char* stop = FindLineStop(start);
        const auto length = static_cast<std::size_t>(stop - start);
        if (spill_.size() < keep) {
            spill_.append(start, std::min(length, keep - spill_.size()));
        }
        begin_ += length;
        position_ += length;
        if (begin_ == end_) {
            continue;  // the sentinel: the line goes on in the next block
        }
        const char terminator = *stop;
        if (terminator == kEndOfFileByte) {
            break;  // left unconsumed, so Eof() stays true
        }
        ++begin_;
        ++position_;
        if (terminator == '\r' && (begin_ < end_ || Fill()) && buffer_[begin_] == '\n') {
            ++begin_;
            ++position_;
        }
        break;
    }
    line = spill_;
    return true;
}

std::size_t TextFile::ReadAt(std::uint64_t offset, char* bytes, std::size_t size) const {
    RequireReading();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count =
            ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemFileError(errno);
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    return done;
}

std::uint64_t TextFile::Size() const {
    RequireReading();
    struct stat status {};
    return ::fstat(fd_, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

void TextFile::Seek(std::uint64_t position) {
    RequireReading();
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
        throw SystemFileError(errno);
    }
    begin_ = 0;
    end_ = 0;
    atEnd_ = false;
    position_ = position;
}

void TextFile::Write(std::string_view bytes) {
    RequireWriting();
    if (bytes.size() >= kDirectWriteBytes) {
        // Gathered by the caller already: copying it through the buffer would only cost.
        FlushBuffer();
        std::size_t written = 0;
        if (const int error = WriteOut(bytes.data(), bytes.size(), written); error != 0) {
            throw SystemFileError(error);
        }
        return;
    }
    while (!bytes.empty()) {
        if (end_ == kBufferSize) {
            FlushBuffer();
        }
        const std::size_t count = std::min(bytes.size(), kBufferSize - end_);
        std::memcpy(buffer_.get() + end_, bytes.data(), count);
        end_ += count;
        bytes.remove_prefix(count);
    }
}

void TextFile::WriteLine(std::string_view line) {
    Write(line);
    Write(kLineEnd);
}

void TextFile::FlushBuffer() {
    std::size_t written = 0;
    if (const int error = WriteOut(buffer_.get(), end_, written); error != 0) {
        // Keep what is still pending, so that a later Close reports the loss again.
        std::memmove(buffer_.get(), buffer_.get() + written, end_ - written);
        end_ -= written;
        throw SystemFileError(error);
    }
    end_ = 0;
}

int TextFile::WriteOut(const char* bytes, std::size_t size, std::size_t& written) {
    written = 0;
    while (written < size) {
        const int injected = Injected(FileOperation::Write);
        const ssize_t count = injected != 0 ? -1 : ::write(fd_, bytes + written, size - written);
        if (count < 0) {
            const int error = injected != 0 ? injected : errno;
            if (error == EINTR) {
                continue;
            }
            return error;
        }
        written += static_cast<std::size_t>(count);
        written_ += static_cast<std::uint64_t>(count);
    }
    if (writeBehind_ && written_ - syncRequested_ >= kWriteBehindStep) {
        syncRequested_ = written_;
        SyncBehind();
    }
    return 0;
}

void TextFile::SyncBehind() {
    if (!behind_) {
        try {
            behind_ = std::make_unique<BackgroundSync>(fd_);
        } catch (const std::system_error&) {
            // Without a thread, Sync does all the work.
            writeBehind_ = false;
            return;
        }
    }
    behind_->Request();
}

int TextFile::StopWritingBehind() {
    writeBehind_ = false;
    if (!behind_) {
        return 0;
    }
    const int error = behind_->Finish();
    behind_.reset();
    return error;
}

void TextFile::Sync() {
    RequireWriting();
    FlushBuffer();
    ThrowIfInjected(Injected(FileOperation::Sync));
    ThrowIfInjected(StopWritingBehind());
    if (::fsync(fd_) != 0) {
        throw SystemFileError(errno);
    }
}

void TextFile::Close() {
    if (fd_ < 0) {
        return;
    }
    std::optional<InOutError> flushFailure;
    if (writing_) {
        try {
            FlushBuffer();
        } catch (const InOutError& failure) {
            flushFailure = failure;
        }
        // Whatever the flush left out, nothing of an earlier content may stay behind.
        if (cutAtClose_ && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0 && !flushFailure) {
            flushFailure = SystemFileError(errno);
        }
    }
    const int syncError = StopWritingBehind();
    const int injected = Injected(FileOperation::Close);
    // Linux releases the descriptor even when close() reports an error, EINTR included.
    const int result = ::close(fd_);
    const int closeError = injected != 0                   ? injected
                           : result != 0 && errno != EINTR ? errno
                                                           : syncError;
    fd_ = -1;
    begin_ = 0;
    end_ = 0;
    if (flushFailure) {
        throw *flushFailure;
    }
    if (closeError != 0) {
        throw SystemFileError(closeError);
    }
}

void TextFile::CloseQuietly() noexcept {
    try {
        Close();
    } catch (...) {
        fd_ = -1;
    }
}

void EraseFile(const std::filesystem::path& path, const FileFaults& faults) {
    ThrowIfInjected(faults.ErrorFor(FileOperation::Erase, path));
    if (::unlink(path.c_str()) != 0) {
        throw SystemFileError(errno);
    }
}

}  // namespace quorvel
