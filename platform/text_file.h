#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/file_faults.h"
#include "platform/file_handle.h"
#include "platform/page_buffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

class BackgroundSync;

namespace text_file_detail {

inline constexpr char kEndOfFileByte = 0x1A;

// The first CR, LF or 0x1A at or after `p`. A block always ends in a sentinel CR, so the
// search needs no bound of its own.
inline const char* FindLineStop(const char* p) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eof = _mm_set1_epi8(kEndOfFileByte);
    for (;; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                         _mm_cmpeq_epi8(bytes, eof));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
#else
    while (*p != '\r' && *p != '\n' && *p != kEndOfFileByte) {
        ++p;
    }
    return p;
#endif
}

}  // namespace text_file_detail

// A line-oriented text file. A line ends at a carriage return (a line feed right after it is
// skipped) or at a lone line feed; a byte 0x1A ends the file; every written line ends with
// CR LF. Reads and writes go through one buffer of the file's own.
//
// Errors: Open never raises (0 or -1, as the log's callers expect). Every other operation
// throws InOutError with the system's text for the error.
class TextFile {
public:
    static constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max();

    explicit TextFile(const FileFaults& faults = NoFileFaults());
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();  // closes without raising

    // Binds the file to `path` and opens it: 'r' an existing file for reading from its start,
    // 'w' creates or empties it for writing. Any other mode binds without opening and gives 0.
    // Opening never blocks: a directory, FIFO or socket is not opened for reading, and a FIFO
    // without a reader not for writing.
    // A file still open is closed first (quietly). Gives 0 when open, -1 on any failure.
    int Open(const std::filesystem::path& path, char mode);

    // Creates `path` for writing, failing when it exists already (O_EXCL). With
    // `exactPermissions` the file gets exactly those bits, otherwise 0666 less the umask.
    // Gives 0 when open, otherwise the errno value; never raises.
    int CreateNew(const std::filesystem::path& path, std::optional<unsigned> exactPermissions);

    // Binds the file to `path` and writes, from its start, through a copy of the descriptor
    // of `file`: for a file that was opened and checked with care. Its old bytes are
    // overwritten, and what is left of them is cut off at Close, also when that closes after a
    // failure. Gives 0 when open, -1 on any failure.
    int OpenForWriting(const std::filesystem::path& path, FileHandle& file);

    bool IsOpen() const { return fd_ >= 0; }
    bool IsOpenForWriting() const { return IsOpen() && writing_; }
    const std::filesystem::path& Path() const { return path_; }
    // The status of the open file; nothing when closed.
    std::optional<FileStatus> Status() const { return StatusOfDescriptor(fd_); }

    // True at the end of the file or at a 0x1A byte.
    bool Eof();

    // Reads the next line into `line`, keeping at most `keep` characters; the rest of the line
    // is skipped without being held. At the end of the file `line` becomes empty.
    void ReadLine(std::string& line, std::size_t keep = kWholeLine);

    // ReadLine and Eof in one, without copying: false where Eof() is true, otherwise `line`
    // shows at most `keep` characters of the next line, valid until the next read or Close.
    bool NextLine(std::string_view& line, std::size_t keep = kWholeLine) {
        // Inline for the usual line: one that ends inside the block with a CR or LF that is
        // not the block's last byte. Everything else goes the full way.
        if (IsOpen() && !writing_ && begin_ < end_) [[likely]] {
            const char* start = buffer_.get() + begin_;
            const char* stop = text_file_detail::FindLineStop(start);
            const auto length = static_cast<std::size_t>(stop - start);
            if (begin_ + length + 1 < end_ && *stop != text_file_detail::kEndOfFileByte)
                [[likely]] {
                const std::size_t consumed = length + (stop[0] == '\r' && stop[1] == '\n' ? 2 : 1);
                begin_ += consumed;
                position_ += consumed;
                line = {start, length < keep ? length : keep};
                return true;
            }
        }
        return NextLineInFull(line, keep);
    }

    // Reads up to `size` bytes at `offset` (read mode), without moving the read position; fewer
    // only at the end of the file. Safe to call from several threads at once. Throws InOutError
    // when the system cannot read (not for injected faults: InjectedReadError).
    std::size_t ReadAt(std::uint64_t offset, char* bytes, std::size_t size) const;
    // The error that the file's faults inject into a read, or 0: ReadAt leaves that check to
    // its caller, which may read from several threads in any order.
    int InjectedReadError() const { return Injected(FileOperation::Read); }
    // The file's present size in bytes (read mode); 0 when the system cannot tell.
    std::uint64_t Size() const;
    // Goes on reading at `position` bytes from the start of the file (read mode).
    void Seek(std::uint64_t position);

    // Bytes consumed from the start of the file so far (read mode).
    std::uint64_t Position() const { return position_; }

    void WriteLine(std::string_view line);
    // What WriteLine writes after each line.
    static constexpr std::string_view kLineEnd = "\r\n";
    // Writes `bytes` as they are, without a line end.
    void Write(std::string_view bytes);

    // Writes out the buffer and asks the system to put the file on disk.
    void Sync();

    // From now on (write mode) until Sync, every few MiB written are put on disk on a thread
    // beside the writer, so that Sync finds little left to do.
    void WriteBehind() { writeBehind_ = IsOpenForWriting(); }

    // Writes out what is buffered and closes; a no-op on a closed file.
    void Close();

    // Closes, dropping any error: for paths that are already failing.
    void CloseQuietly() noexcept;

private:
    void Reset(const std::filesystem::path& path);
    void Attach(int fd, bool writing);
    void RequireReading() const;
    void RequireWriting() const;
    bool Fill();
    bool NextLineInFull(std::string_view& line, std::size_t keep);
    void FlushBuffer();
    // Writes bytes[0, size) at the file's position; gives the errno value of a write that
    // failed, or 0, and in `written` the bytes written before the failure.
    int WriteOut(const char* bytes, std::size_t size, std::size_t& written);
    void SyncBehind();
    // Ends WriteBehind; gives the errno value of a sync of it that failed, or 0.
    int StopWritingBehind();

    int Injected(FileOperation operation) const { return faults_->ErrorFor(operation, path_); }

    const FileFaults* faults_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool writing_ = false;
    bool atEnd_ = false;
    PageBuffer buffer_;      // allocated once
    std::string spill_;      // the kept part of a line that a refill would overwrite
    std::size_t begin_ = 0;  // read mode: next unread byte; write mode: unused
    std::size_t end_ = 0;    // read mode: end of valid bytes; write mode: bytes pending
    std::uint64_t position_ = 0;
    bool writeBehind_ = false;
    std::unique_ptr<BackgroundSync> behind_;  // started once there is enough to sync
    std::uint64_t written_ = 0;               // write mode: bytes written to the file
    std::uint64_t syncRequested_ = 0;         // written_ when behind_ was last asked to sync
    bool cutAtClose_ = false;                 // Close cuts the file to written_
};

// The InOutError for a failed system call: what() is strerror(errorNumber).
InOutError SystemFileError(int errorNumber);

// Erases a file; throws InOutError with the system's text when that fails.
void EraseFile(const std::filesystem::path& path, const FileFaults& faults = NoFileFaults());

}  // namespace quorvel
