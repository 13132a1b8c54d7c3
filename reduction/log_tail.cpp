#include "reduction/log_tail.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/failure.h"

namespace quorvel {

namespace {

// A late writer usually writes a line and closes; one that holds the old log for a session is
// waited for without spinning.
constexpr auto kFirstPoll = std::chrono::milliseconds(1);
constexpr auto kLongestPoll = std::chrono::milliseconds(100);

}  // namespace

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

std::uint64_t CarryOverAppended(const FileHandle& log, std::uint64_t offset, FileHandle& target) {
    const std::optional<FileStatus> now = log.Status();
    if (!now || now->size < offset) {
        throw Failure("The modem log changed during the analysis");
    }
    return CopyBytesFrom(log, offset, [&target](const char* bytes, std::size_t count) {
        target.Append(bytes, count);
    });
}

void HandOverLateLines(FileHandle& oldLog, std::uint64_t offset, FileHandle& newLog) {
    const auto appendToNew = [&newLog](const char* bytes, std::size_t count) {
        newLog.Append(bytes, count);
    };
    auto poll = kFirstPoll;
    for (;;) {
        offset = CopyBytesFrom(oldLog, offset, appendToNew);
        // Granted only once every writer of the old file has closed it; nobody can open it by
        // its name any more.
        if (oldLog.TryWriteLease(std::chrono::milliseconds(0)) == FileHandle::Lease::Granted) {
            CopyBytesFrom(oldLog, offset, appendToNew);
            oldLog.ReleaseLease();
            return;
        }
        std::this_thread::sleep_for(poll);
        poll = std::min(poll * 2, kLongestPoll);
    }
}

}  // namespace quorvel
