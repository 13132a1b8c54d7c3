#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_handle.h"
#include "platform/file_replacement.h"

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

// Writes the bytes of `log` from `scanned.size` to its present end, as they are, to `target`,
// and gives the offset reached. Throws Failure when the log has become shorter (its content
// would be lost), InOutError when it cannot be read.
std::uint64_t CarryOverAppended(const FileHandle& log, const ScannedLog& scanned,
                                FileReplacement& target);

// After the rename: appends whatever still reaches the old log from `offset` on (writers that
// opened it just before the rename) to the new log, until no descriptor of the old log is
// open anywhere. Throws Failure when that does not happen within a few seconds.
void HandOverLateLines(FileHandle& oldLog, std::uint64_t offset, FileHandle& newLog);

}  // namespace quorvel
