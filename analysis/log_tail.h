#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/file_replacement.h"

namespace quorvel {

// The bytes of the log that a scan accounted for, given the bytes it consumed: when the scan
// stopped at a 0x1A byte, everything up to the log's present end (a reduction drops it);
// otherwise what it consumed, so that bytes appended meanwhile are not taken for read.
// Never throws: when the log cannot be looked at, the consumed bytes.
std::uint64_t ScannedLogSize(const std::filesystem::path& log, std::uint64_t consumed);

// Writes the log's bytes from `offset` to its present end, as they are, to `target`: lines
// another program appended after the scan. Throws InOutError.
void CopyLogTail(const std::filesystem::path& log, std::uint64_t offset, FileReplacement& target);

}  // namespace quorvel
