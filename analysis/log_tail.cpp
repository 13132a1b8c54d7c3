/*
 * Copies the bytes that other programs append to a log while it is being reduced.
 * CarryOverAppended takes those that arrived after the scan into the replacement, and
 * HandOverLateLines takes those that still reach the old file after the rename. Both work by byte
 * offset and copy the bytes unchanged.
 */
#include "analysis/log_tail.h"

#include <chrono>
#include <thread>

#include "platform/failure.h"

namespace quorvel {

namespace {

constexpr auto kHandOverLimit = std::chrono::seconds(10);
constexpr auto kHandOverPoll = std::chrono::milliseconds(1);

}  // namespace

// ReadAt may give fewer bytes than asked, so it is repeated until it gives 0. At the end of the
// file the result is shorter than `count`, which callers see only from its size.
std::string ReadBytesAt(const FileHandle& file, std::uint64_t offset, std::uint64_t count) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t read =
            file.ReadAt(offset + done, bytes.data() + done, bytes.size() - done);
        if (read == 0) {
            break;
        }
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

std::uint64_t CarryOverAppended(const FileHandle& log, const ScannedLog& scanned,
                                FileReplacement& target) {
    const std::optional<FileStatus> now = log.Status();
    if (!now || now->size < scanned.size) {
        throw Failure("The modem log changed during the analysis");
    }
    return CopyBytesFrom(log, scanned.size, [&target](const char* bytes, std::size_t count) {
        target.WriteBytes({bytes, count});
    });
}

void HandOverLateLines(FileHandle& oldLog, std::uint64_t offset, FileHandle& newLog) {
    const auto appendToNew = [&newLog](const char* bytes, std::size_t count) {
        newLog.Append(bytes, count);
    };
    const auto giveUp = std::chrono::steady_clock::now() + kHandOverLimit;
    for (;;) {
        // The offset moves on with each round, so no byte is appended twice.
        offset = CopyBytesFrom(oldLog, offset, appendToNew);
        // Granted only once every writer of the old file has closed it; nobody can open it by
        // its name any more.
        if (oldLog.TryWriteLease(std::chrono::milliseconds(0)) == FileHandle::Lease::Granted) {
            // A writer may have appended between the copy above and the grant of the lease; this
            // last copy fetches those bytes.
            CopyBytesFrom(oldLog, offset, appendToNew);
            oldLog.ReleaseLease();
            return;
        }
        // Checked after a copy and a lease attempt, so at least one of each is made.
        if (std::chrono::steady_clock::now() >= giveUp) {
            throw Failure("Another program still writes to the modem log that was replaced");
        }
        std::this_thread::sleep_for(kHandOverPoll);
    }
}

}  // namespace quorvel
