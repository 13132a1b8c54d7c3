/*
 * Completes a log reduction that stopped after its journal was written. The journal beside the
 * temporary file names the log, both files' identities and the sizes. Only if both files still
 * match it, and a lock and a write lease on the log are held, is the whole overwrite repeated from
 * the temporary file.
 */
#include <optional>
#include <string>

#include "analysis/log_rewrite.h"
#include "analysis/log_tail.h"
#include "analysis/read_log.h"

namespace quorvel {

void TReadLog::FinishInterruptedReduction() {
    const std::filesystem::path temp = dlgQuorvel_.CurrentSettings().TempFilePath;
    const std::filesystem::path journalPath = JournalPathFor(temp);
    std::optional<RewriteJournal> journal;
    try {
        journal = ReadJournal(journalPath);
    } catch (const Failure& failure) {
        dlgQuorvel_.ShowError(failure.what());
        return;
    }
    if (!journal) {
        return;
    }
    const std::string leftAlone = "An interrupted reduction of the modemlog " +
                                  journal->log.string() +
                                  " is not finished, as the modemlog or the tempfile " +
                                  temp.string() + " has changed since. Nothing was written; " +
                                  journalPath.string() + " describes the reduction.";
    // Nothing is opened for writing that is not the very log and temporary file of the
    // interrupted reduction.
    const std::optional<FileStatus> named = StatusOfPath(journal->log);
    const std::optional<FileStatus> namedTemp = StatusOfPath(temp);
    if (!named || !named->regular || named->identity != journal->identity || !namedTemp ||
        !namedTemp->regular || namedTemp->identity != journal->sourceIdentity) {
        dlgQuorvel_.ShowError(leftAlone);
        return;
    }
    FileHandle log(journal->log, FileHandle::Access::ReadWrite, *faults_);
    FileHandle source(temp, FileHandle::Access::ReadWrite, *faults_);
    // The paths may have come to mean other files since the check above, so the identities are
    // compared again on the opened descriptors. A source shorter than newSize no longer holds the
    // whole new content.
    const std::optional<FileStatus> logStatus = log.Status();
    const std::optional<FileStatus> sourceStatus = source.Status();
    if (!logStatus || logStatus->identity != journal->identity || !sourceStatus ||
        sourceStatus->identity != journal->sourceIdentity ||
        sourceStatus->size < journal->newSize) {
        dlgQuorvel_.ShowError(leftAlone);
        return;
    }
    if (!log.TryLock()) {
        return;  // another run is finishing it
    }
    if (log.TryWriteLease(kLeasePatience) != FileHandle::Lease::Granted) {
        dlgQuorvel_.ShowError(
            "The modemlog is open in another program, so the interrupted "
            "reduction that " +
            journalPath.string() + " describes is finished at a later start.");
        return;
    }
    try {
        // Asked only under the lease: a writer appending after this answer would make the offset
        // stale.
        const std::optional<std::uint64_t> appendedFrom = AppendedSince(log, *journal);
        if (!appendedFrom) {
            dlgQuorvel_.ShowError(leftAlone);
            return;
        }
        // The result needs no check: appendedFrom is newSize or logSize, and ReadJournal refuses a
        // journal whose newSize is the larger, so sourceKeep never exceeds logFrom.
        RewriteInPlace(log, journal->log, source, temp, journal->newSize, *appendedFrom, *faults_);
        log.ReleaseLease();
        source.Close();
        // The journal is gone by now, so no later start needs the temporary file. Erased before
        // the rewrite ended, it would take the only full copy of the new content with it.
        EraseFile(temp, *faults_);
    } catch (const Failure& failure) {
        dlgQuorvel_.ShowError(failure.what());
    }
}

}  // namespace quorvel
