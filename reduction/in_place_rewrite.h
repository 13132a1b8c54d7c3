#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/file_faults.h"
#include "platform/file_handle.h"

namespace quorvel {

// A rewrite of the log in place, for a log in a folder that takes no new file or a log with
// several names: the new content is put together in a source file, a journal describes the
// rewrite, the log is marked, and only then is it overwritten from the source. A crash at any
// moment leaves either the untouched log, or the journal and the source, from which the next
// run finishes the rewrite; the source is never the log itself, so finishing it twice does no
// harm. Journal and source lie in a folder of the user's own; the mark on the log tells every
// other run, of any user, that the log is not whole.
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

// Where the journal and the source of a rewrite lie.
struct RewritePlaces {
    std::filesystem::path journal;
    std::filesystem::path source;
};

// The places for rewriting the log `log` names, in the user's folder `stateDirectory`: keyed
// by the log's identity, so that every run finds them whatever its settings.
RewritePlaces RewritePlacesFor(const std::filesystem::path& stateDirectory, FileIdentity log);

// The places an earlier version used: the journal beside the temporary file, which was the
// source.
RewritePlaces LegacyRewritePlacesFor(const std::filesystem::path& temp);

// The journal at `path`; nothing when there is none. Throws Failure when it cannot be read,
// is not a journal, or is no file of this user's own.
std::optional<RewriteJournal> ReadJournal(const std::filesystem::path& path);

// Who is rewriting the log and where their journal lies, from the mark on the log.
struct RewriteMark {
    unsigned user = 0;
    std::filesystem::path journal;
};
std::optional<RewriteMark> MarkOf(const FileHandle& log);
// Takes away the mark of a rewrite that ended before it overwrote anything. Throws
// InOutError.
void Unmark(FileHandle& log);

// A failure after the journal was written: the log may be partly rewritten, and the journal
// and the source are kept for the next run.
class RewriteInterrupted : public Failure {
public:
    using Failure::Failure;
};

enum class RewriteResult {
    Rewritten,
    WouldGrow,    // the log is untouched: the result would be larger than the log
    LeaseBroken,  // the log is untouched: another program opened it first
    Unmarkable,   // the log is untouched: its file system keeps no mark for other runs
};

// With the caller holding the write lease of `log` (nobody else has it open): keeps the
// first `sourceKeep` bytes of the source, appends the log's bytes from `logFrom` to its end,
// and rewrites the log with the result, removing the journal, the source and the mark at the
// end. Before the journal is on disk a failure throws Failure and the log is untouched; after
// it, RewriteInterrupted. An open of the log by another program stops the rewrite while the
// opener still waits: before the first byte is overwritten, with LeaseBroken; after it, with
// RewriteInterrupted, so that nothing the opener appends is cut off.
RewriteResult RewriteInPlace(FileHandle& log, const std::filesystem::path& logPath,
                             FileHandle& source, const RewritePlaces& places,
                             std::uint64_t sourceKeep, std::uint64_t logFrom,
                             const FileFaults& faults);

// For an interrupted rewrite: where in the log the bytes begin that writers appended after
// it, which the finished rewrite keeps. Nothing when the log is not as any moment of the
// rewrite leaves it.
std::optional<std::uint64_t> AppendedSince(const FileHandle& log, const RewriteJournal& journal);

}  // namespace quorvel
