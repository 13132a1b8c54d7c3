#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "platform/file_trust.h"
#include "reduction/in_place_rewrite.h"
#include "reduction/log_reduction.h"

namespace quorvel {

namespace {

// A journal that is not acted on is told about once in a run of the program, not at every
// analysis.
bool FirstReportOf(const std::filesystem::path& journal) {
    static std::mutex guard;
    static std::set<std::filesystem::path> reported;
    const std::lock_guard lock(guard);
    return reported.insert(journal).second;
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal();
}

std::string NotFinished(const std::filesystem::path& log, const std::filesystem::path& journal) {
    return "An interrupted reduction of the modemlog " + log.string() + " is not finished yet; " +
           journal.string() +
           " describes it. The modemlog is not analysed until a later run finishes it.";
}

}  // namespace

std::optional<std::string> LogReduction::SettleInterruptedRewrite() {
    FileHandle log(settings_.log, FileHandle::Access::Read, *faults_);
    const std::optional<FileStatus> status = log.Status();
    if (!status || !status->regular) {
        return std::nullopt;
    }
    const std::optional<RewriteMark> mark = MarkOf(log);
    // A lease for finishing a rewrite is granted only while no descriptor is open, this too.
    log.Close();
    if (mark && mark->user != ThisUser()) {
        return "The modemlog " + settings_.log.string() +
               " is being rewritten by another user, so it is not analysed now and nothing is "
               "written.";
    }
    std::vector<RewritePlaces> candidates{
        RewritePlacesFor(settings_.stateDirectory, status->identity),
        LegacyRewritePlacesFor(settings_.temp)};
    if (mark && mark->journal != candidates[0].journal) {
        candidates.push_back({mark->journal, mark->journal.string() + ".source"});
    }
    for (const RewritePlaces& places : candidates) {
        std::optional<RewriteJournal> journal;
        try {
            journal = ReadJournal(places.journal);
        } catch (const Failure& failure) {
            if (FirstReportOf(places.journal)) {
                Report(failure.what());
            }
            continue;
        }
        if (!journal) {
            continue;
        }
        // The log is marked before its journal is written and unmarked once it is whole, so a
        // journal under its key without a mark is of a finished rewrite, or of a file that is
        // gone and whose number the system gave this log.
        if (!mark && &places == &candidates[0]) {
            std::error_code error;
            std::filesystem::remove(places.journal, error);
            std::filesystem::remove(places.source, error);
            continue;
        }
        if (OthersMayReplaceEntriesOf(places.journal.parent_path())) {
            if (FirstReportOf(places.journal)) {
                Report("The journal " + places.journal.string() +
                       " lies in a folder where other users may put another file in its place, "
                       "so it is ignored.");
            }
            continue;
        }
        if (Absolute(journal->log) != Absolute(settings_.log) ||
            journal->identity != status->identity) {
            if (FirstReportOf(places.journal)) {
                Report("The journal " + places.journal.string() +
                       " describes a reduction of another modemlog, so it is ignored.");
            }
            continue;
        }
        if (!FinishRewrite(places, *journal)) {
            return NotFinished(settings_.log, places.journal);
        }
        return std::nullopt;
    }
    if (mark && !std::filesystem::exists(std::filesystem::symlink_status(mark->journal))) {
        // Marked, but its journal was never written: nothing of the log was overwritten.
        try {
            FileHandle marked(settings_.log, FileHandle::Access::ReadWrite, *faults_);
            if (marked.Status() && marked.Status()->identity == status->identity) {
                Unmark(marked);
                return std::nullopt;
            }
        } catch (const InOutError&) {
            // told as unfinished below
        }
    }
    if (mark) {
        return NotFinished(settings_.log, mark->journal);
    }
    return std::nullopt;
}

bool LogReduction::FinishRewrite(const RewritePlaces& places, const RewriteJournal& journal) {
    const std::string leftAlone =
        "An interrupted reduction of the modemlog " + journal.log.string() +
        " cannot be finished, as the modemlog "
        "or " +
        places.source.string() + " has changed since. Nothing was written; " +
        places.journal.string() + " describes the reduction.";
    // Nothing is opened for writing that is not the very log and source of the interrupted
    // rewrite.
    FileHandle log(journal.log, FileHandle::Access::ReadWrite, *faults_);
    FileHandle source(places.source, FileHandle::Access::ReadWrite, *faults_,
                      FileHandle::Links::Refuse);
    const std::optional<FileStatus> logStatus = log.Status();
    const std::optional<FileStatus> sourceStatus = source.Status();
    if (!logStatus || logStatus->identity != journal.identity || !sourceStatus ||
        !sourceStatus->regular || !IsOwnFile(*sourceStatus) ||
        sourceStatus->identity != journal.sourceIdentity || sourceStatus->size < journal.newSize) {
        Report(leftAlone);
        return false;
    }
    if (!log.TryLock()) {
        return false;  // another run is finishing it
    }
    if (log.TryWriteLease(kLeasePatience) != FileHandle::Lease::Granted) {
        Report("The modemlog is open in another program, so the interrupted reduction that " +
               places.journal.string() + " describes is finished later.");
        return false;
    }
    try {
        const std::optional<std::uint64_t> appendedFrom = AppendedSince(log, journal);
        if (!appendedFrom) {
            Report(leftAlone);
            return false;
        }
        const RewriteResult result = RewriteInPlace(log, journal.log, source, places,
                                                    journal.newSize, *appendedFrom, *faults_);
        log.ReleaseLease();
        return result == RewriteResult::Rewritten;
    } catch (const Failure& failure) {
        Report(failure.what());
        return false;
    }
}

}  // namespace quorvel
