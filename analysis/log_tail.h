#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/file_replacement.h"

namespace quorvel {

// The log as a scan left it: which file it was and how many of its bytes the scan accounted
// for. Another program may go on appending to the log meanwhile.
struct ScannedLog {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
};

// Describes the log after a scan that consumed `consumed` bytes: when the scan stopped at a
// 0x1A byte, everything up to the log's present end counts as read (a reduction drops it);
// otherwise only what was consumed, so that bytes appended meanwhile are not taken for read.
// Nothing when the log cannot be looked at. Never throws.
std::optional<ScannedLog> DescribeScannedLog(const std::filesystem::path& log,
                                             std::uint64_t consumed);

// Writes the bytes appended to the log since the scan, as they are, to `target`. Throws
// Failure when the log is no longer the file that was scanned or has become shorter (its
// content would be lost), InOutError when it cannot be read.
void CarryOverAppended(const std::filesystem::path& log, const ScannedLog& scanned,
                       FileReplacement& target);

}  // namespace quorvel
