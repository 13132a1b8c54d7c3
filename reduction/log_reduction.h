#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/file_handle.h"
#include "platform/text_file.h"
#include "reduction/in_place_rewrite.h"
#include "reduction/log_tail.h"
#include "reduction/reduced_log_writer.h"

namespace quorvel {

// What one run's reduction takes from the settings, once, at its start.
struct ReductionSettings {
    std::filesystem::path log;
    std::filesystem::path temp;
    bool reduce = false;
    // Where the journal of a rewrite in place goes (StateDirectory() unless a test says).
    std::filesystem::path stateDirectory;
    // The longest line the temporary file holds, without its line end.
    std::uint64_t lineLength = 0;
};

// The reduction of the modem log for one analysis run: it decides how the log may be
// rewritten, opens the temporary file with care, and puts the reduced log in place after the
// scan. It holds the log's lock against other runs and its write lease against other
// programs, keeps the journal of a rewrite in place, and hands over lines that reach the old
// log after its replacement. docs/reduction.md says what it trusts of each file.
//
// Errors: what the user should read comes back as messages, in the order they arose, for the
// caller to show; the log is never left changed by a failure it reports.
class LogReduction {
public:
    LogReduction(ReductionSettings settings, const FileFaults& faults);
    LogReduction(const LogReduction&) = delete;
    LogReduction& operator=(const LogReduction&) = delete;

    std::vector<std::string> TakeMessages();

    // Finishes a rewrite in place of the log that an earlier run left unfinished, where this
    // user's journal of it is trustworthy. Gives why the log must not be analysed now: it is
    // being rewritten, by another user or by a run that cannot be finished yet.
    std::optional<std::string> SettleInterruptedRewrite();

    enum class Start {
        Reduce,      // the temporary file is open; the log is reduced after the scan if it can be
        KeepLog,     // the temporary file is open; the log stays as it is
        OtherRun,    // another run is reducing the log: no temporary file, no reduction
        TempRefused  // the temporary file may not be used (a message says why)
    };
    // With `log` open for the scan: decides the reduction, takes the log's lock, and opens the
    // temporary file into `temp`.
    Start Begin(const TextFile& log, TextFile& temp);

    // Where the scan writes the reduced log as it goes, while this run reduces by rename.
    ReducedLogWriter* ReducedLog() { return reducedLog_ ? &*reducedLog_ : nullptr; }
    // Whether this run reduces the log if it still can after the scan.
    bool Reduces() const { return reduceThisRun_; }

    // After the scan, with the temporary file closed: puts the reduced log in place of the
    // scanned part of the log, and erases the temporary file.
    void Commit(const std::optional<ScannedLog>& scanned);
    // The scan failed: nothing is reduced; the temporary file keeps what the scan wrote, or
    // is erased too (an interruption).
    void Abandon(bool eraseTemp) noexcept;

private:
    // How the log may be rewritten by this user, keeping its owner, group and permissions: by
    // a new file renamed over it, or in place where its folder takes no new file or it has
    // more than one name.
    enum class Way { None, Rename, InPlace };
    Way WayFor(const FileStatus& status) const;
    bool OpenTempFile(const TextFile& log, TextFile& temp);
    void ReplaceLog(const ScannedLog& scanned);
    void RewriteLogInPlace(const ScannedLog& scanned);
    bool FinishRewrite(const RewritePlaces& places, const RewriteJournal& journal);
    void EraseOwnTempFile();
    void Report(std::string message) { messages_.push_back(std::move(message)); }

    ReductionSettings settings_;
    const FileFaults* faults_;
    std::vector<std::string> messages_;
    // From Begin to the end of Commit: the log, locked against other runs when this run
    // reduces it, and the temporary file, locked while this run uses it.
    FileHandle logGuard_;
    FileHandle tempGuard_;
    bool reduceThisRun_ = false;
    Way planned_ = Way::None;
    std::optional<ReducedLogWriter> reducedLog_;
};

}  // namespace quorvel
