#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_handle.h"

namespace quorvel {

// The log as a scan left it: the file that was scanned (its descriptor's status) and how many
// of its bytes the reduced log replaces. Another program may go on appending meanwhile.
struct ScannedLog {
    FileStatus status;
    std::uint64_t size = 0;
    // The scan's last line had no line end yet (it may still be being written) and went to
    // the temporary file: the reduction leaves that line out and carries its bytes over whole.
    bool dropLastTempLine = false;
};

// Hands the bytes of `source` from `offset` to its present end to `sink` (pointer and count)
// and gives the offset reached. Throws InOutError.
template <typename Sink>
std::uint64_t CopyBytesFrom(const FileHandle& source, std::uint64_t offset, Sink&& sink) {
    constexpr std::size_t kChunk = 65536;
    std::array<char, kChunk> buffer;
    for (;;) {
        const std::size_t count = source.ReadAt(offset, buffer.data(), buffer.size());
        if (count == 0) {
            return offset;
        }
        sink(buffer.data(), count);
        offset += count;
    }
}

// How long a reduction waits for the log to be closed by others before giving up, and for
// the new log's lease.
inline constexpr auto kLeasePatience = std::chrono::milliseconds(1000);

// Up to `count` bytes of `file` from `offset`, fewer at its end. Throws InOutError.
std::string ReadBytesAt(const FileHandle& file, std::uint64_t offset, std::uint64_t count);

// Appends the bytes of `log` from `offset` to its present end, as they are, to `target`, and
// gives the offset reached. Throws Failure when the log has become shorter than `offset` (its
// content would be lost), InOutError when it cannot be read or `target` written.
std::uint64_t CarryOverAppended(const FileHandle& log, std::uint64_t offset, FileHandle& target);

// After the rename: appends whatever still reaches the old log from `offset` on (writers that
// opened it just before the rename) to the new log, for as long as any descriptor of the old
// log is open anywhere. Throws InOutError.
void HandOverLateLines(FileHandle& oldLog, std::uint64_t offset, FileHandle& newLog);

}  // namespace quorvel
