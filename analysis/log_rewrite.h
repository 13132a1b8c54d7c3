#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/file_faults.h"
#include "platform/file_handle.h"

namespace quorvel {

// A rewrite of the log in place, for a log in a folder that takes no new file: the new
// content is put together in a source file, a journal beside the source describes the
// rewrite, and only then is the log overwritten from the source. A crash at any moment
// leaves either the untouched log, or the journal and the source, from which the next start
// finishes the rewrite; the source is never the log itself, so finishing it twice does no
// harm.
struct RewriteJournal {
    std::filesystem::path log;
    FileIdentity identity;
    FileIdentity sourceIdentity;
    // The log's size when the rewrite began, and the rewritten log's: the source's first
    // newSize bytes.
    std::uint64_t logSize = 0;
    std::uint64_t newSize = 0;
    // The log's last bytes before logSize, which stay there until the log is cut to newSize:
    // they tell whether the cut was made when writers have appended since.
    std::string lastBytes;
};

// Where the journal of a rewrite from `source` lies.
std::filesystem::path JournalPathFor(const std::filesystem::path& source);

// The journal at `path`; nothing when there is none. Throws Failure when it cannot be read
// or is not a journal.
std::optional<RewriteJournal> ReadJournal(const std::filesystem::path& path);

// A failure after the journal was written: the log may be partly rewritten, and the journal
// and the source are kept for the next start.
class RewriteInterrupted : public Failure {
public:
    using Failure::Failure;
};

// With the caller holding the write lease of `log` (nobody else has it open): keeps the
// first `sourceKeep` bytes of the source, appends the log's bytes from `logFrom` to its end,
// and rewrites the log with the result, removing the journal at the end. Gives false, with
// the log untouched, when the result would be larger than the log. Before the journal is on
// disk a failure throws Failure and the log is untouched; after it, RewriteInterrupted.
bool RewriteInPlace(FileHandle& log, const std::filesystem::path& logPath, FileHandle& source,
                    const std::filesystem::path& sourcePath, std::uint64_t sourceKeep,
                    std::uint64_t logFrom, const FileFaults& faults);

// For an interrupted rewrite: where in the log the bytes begin that writers appended after
// it, which the finished rewrite keeps. Nothing when the log is not as any moment of the
// rewrite leaves it.
std::optional<std::uint64_t> AppendedSince(const FileHandle& log, const RewriteJournal& journal);

}  // namespace quorvel
