#include "analysis/log_tail.h"

#include <array>
#include <chrono>
#include <thread>

#include "platform/failure.h"

namespace quorvel {

namespace {

constexpr std::size_t kChunk = 65536;
constexpr auto kHandOverLimit = std::chrono::seconds(10);
constexpr auto kHandOverPoll = std::chrono::milliseconds(1);

template <typename Sink>
std::uint64_t CopyFrom(const FileHandle& source, std::uint64_t offset, Sink&& sink) {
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

}  // namespace

std::uint64_t CarryOverAppended(const FileHandle& log, const ScannedLog& scanned,
                                FileReplacement& target) {
    const std::optional<FileStatus> now = log.Status();
    if (!now || now->size < scanned.size) {
        throw Failure("The modem log changed during the analysis");
    }
    return CopyFrom(log, scanned.size, [&target](const char* bytes, std::size_t count) {
        target.WriteBytes({bytes, count});
    });
}

void HandOverLateLines(FileHandle& oldLog, std::uint64_t offset, FileHandle& newLog) {
    const auto appendToNew = [&newLog](const char* bytes, std::size_t count) {
        newLog.Append(bytes, count);
    };
    const auto giveUp = std::chrono::steady_clock::now() + kHandOverLimit;
    for (;;) {
        offset = CopyFrom(oldLog, offset, appendToNew);
        // Granted only once every writer of the old file has closed it; nobody can open it by
        // its name any more.
        if (oldLog.TryWriteLease(std::chrono::milliseconds(0)) == FileHandle::Lease::Granted) {
            CopyFrom(oldLog, offset, appendToNew);
            oldLog.ReleaseLease();
            return;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            throw Failure("Another program still writes to the modem log that was replaced");
        }
        std::this_thread::sleep_for(kHandOverPoll);
    }
}

}  // namespace quorvel
