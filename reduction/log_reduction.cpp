#include "reduction/log_reduction.h"

#include <utility>

#include "platform/failure.h"
#include "platform/file_replacement.h"
#include "platform/file_trust.h"
#include "platform/interruption.h"
#include "reduction/in_place_rewrite.h"

namespace quorvel {

namespace {

// Why the log is not reduced although it could be; the log is untouched.
struct LogNotReduced {
    std::string message;
};

const char* const kOpenElsewhere =
    "The modemlog is open in another program, so it is not reduced this time.";

// How often a swap that someone's open of the log got in the way of is tried again, once
// they have closed it again.
constexpr int kSwapAttempts = 20;

// Takes the write lease of the scanned log, which must still be the file its path names.
void LeaseScannedLog(FileHandle& guard, const std::filesystem::path& path,
                     const ScannedLog& scanned) {
    switch (guard.TryWriteLease(kLeasePatience)) {
        case FileHandle::Lease::Granted:
            break;
        case FileHandle::Lease::InUse:
            throw LogNotReduced{kOpenElsewhere};
        case FileHandle::Lease::Unsupported:
            throw LogNotReduced{
                "The modemlog's file system cannot tell whether another program writes to "
                "it, so it is not reduced."};
    }
    const std::optional<FileStatus> named = StatusOfPath(path);
    if (!named || named->identity != scanned.status.identity) {
        throw Failure("The modem log changed during the analysis");
    }
}

// Where the temporary file's last line begins: its lines end in CR LF and hold no line end
// of their own, and none is longer than `lineLength`.
std::uint64_t StartOfLastLine(const FileHandle& temp, std::uint64_t size,
                              std::uint64_t lineLength) {
    const std::uint64_t window = lineLength + 3;
    const std::uint64_t from = size > window ? size - window : 0;
    const std::string tail = ReadBytesAt(temp, from, size - from);
    if (tail.size() < 3) {
        return from;
    }
    const std::size_t previousEnd = tail.rfind('\n', tail.size() - 3);
    return previousEnd == std::string::npos ? from : from + previousEnd + 1;
}

std::string CannotCreate(const std::filesystem::path& temp) {
    return "Error! Could not create tempfile " + temp.string() +
           ". Please ensure that the path and filename is valid.";
}

}  // namespace

LogReduction::LogReduction(ReductionSettings settings, const FileFaults& faults)
    : settings_(std::move(settings)), faults_(&faults) {}

std::vector<std::string> LogReduction::TakeMessages() { return std::exchange(messages_, {}); }

LogReduction::Start LogReduction::Begin(const TextFile& log, TextFile& temp) {
    reduceThisRun_ = false;
    planned_ = Way::None;
    if (settings_.reduce) {
        // Rewriting in place needs a descriptor that writes, and the lease allows no second one.
        const std::optional<FileStatus> named = StatusOfPath(settings_.log);
        planned_ = named ? WayFor(*named) : Way::None;
        logGuard_ = FileHandle(
            settings_.log,
            planned_ == Way::InPlace ? FileHandle::Access::ReadWrite : FileHandle::Access::Read,
            *faults_);
        if (logGuard_.IsOpen()) {
            if (!logGuard_.TryLock()) {
                logGuard_.Close();
                planned_ = Way::None;
                return Start::OtherRun;
            }
            const std::optional<FileStatus> guarded = logGuard_.Status();
            const std::optional<FileStatus> scanned = log.Status();
            reduceThisRun_ = guarded && scanned && guarded->identity == scanned->identity;
        }
    }
    if (!OpenTempFile(log, temp)) {
        logGuard_.Close();
        reduceThisRun_ = false;
        return Start::TempRefused;
    }
    if (reduceThisRun_ && planned_ == Way::Rename) {
        reducedLog_.emplace(settings_.log, *faults_);
    }
    return reduceThisRun_ ? Start::Reduce : Start::KeepLog;
}

bool LogReduction::OpenTempFile(const TextFile& log, TextFile& temp) {
    const std::filesystem::path& path = settings_.temp;
    const bool existed = StatusOfLink(path).has_value();
    tempGuard_ =
        FileHandle(path, FileHandle::Access::CreateReadWrite, *faults_, FileHandle::Links::Refuse);
    const std::optional<FileStatus> own = tempGuard_.Status();
    const std::optional<FileStatus> scanned = log.Status();
    // Emptying a "temporary file" that is the log itself, or has another name too, would
    // destroy that file; a device, FIFO or symbolic link is no file to empty and erase; a
    // temporary file that another run locks is in use.
    if (!own || !own->regular || own->links != 1 ||
        (scanned && own->identity == scanned->identity)) {
        Report(CannotCreate(path));
    } else if (!IsOwnFile(*own)) {
        Report("The tempfile " + path.string() +
               " belongs to another user, so it is not used. Please ensure that the path and "
               "filename is valid.");
    } else if (existed && OthersMayReplaceEntriesOf(FolderOf(path))) {
        Report("The tempfile " + path.string() +
               " lies in a folder where other users may put another file in its place, so it "
               "is not used. Please ensure that the path and filename is valid.");
    } else if (!tempGuard_.TryLock() || temp.OpenForWriting(path, tempGuard_) != 0) {
        Report(CannotCreate(path));
    } else {
        return true;
    }
    tempGuard_.Close();
    return false;
}

LogReduction::Way LogReduction::WayFor(const FileStatus& status) const {
    if (!status.regular || !MayWriteFile(settings_.log, status)) {
        return Way::None;
    }
    // A new file would take only this name from the others.
    if (status.links <= 1 && CanGiveOwnerAndGroup(status) && MayCreateBeside(settings_.log)) {
        return Way::Rename;
    }
    // In place the log keeps its owner, group and permissions anyway.
    return MayLease(status) ? Way::InPlace : Way::None;
}

void LogReduction::Commit(const std::optional<ScannedLog>& scanned) {
    if (!reduceThisRun_) {
        Abandon(false);
        return;
    }
    // The last moment to stop with the log as it was; once begun, the commit is finished.
    if (PendingInterruption() != 0) {
        Abandon(true);
        ThrowIfInterrupted();
    }
    std::string failure;
    try {
        const Way way = scanned ? WayFor(scanned->status) : Way::None;
        // A log whose mode, names or folder changed during the scan is not reduced the way it
        // was prepared for, nor another way.
        if (way == planned_) {
            switch (way) {
                case Way::None:
                    break;
                case Way::Rename:
                    ReplaceLog(*scanned);
                    break;
                case Way::InPlace:
                    RewriteLogInPlace(*scanned);
                    break;
            }
        }
    } catch (const RewriteInterrupted& interrupted) {
        failure = interrupted.what();
    } catch (const Failure& error) {
        failure = std::string("Tempfile error: ") + error.what();
    } catch (const LogNotReduced& notReduced) {
        failure = notReduced.message;
    }
    reducedLog_.reset();
    logGuard_.Close();
    try {
        EraseOwnTempFile();
    } catch (const InOutError&) {
        if (failure.empty()) {
            failure = "Error! Could not erase tempfile " + settings_.temp.string();
        }
    }
    tempGuard_.Close();
    if (!failure.empty()) {
        Report(failure);
    }
}

void LogReduction::Abandon(bool eraseTemp) noexcept {
    reducedLog_.reset();
    logGuard_.Close();
    if (eraseTemp) {
        try {
            EraseOwnTempFile();
        } catch (const InOutError&) {
            // the run is ending anyway; a later run empties the file again
        }
    }
    tempGuard_.Close();
}

void LogReduction::EraseOwnTempFile() {
    const std::optional<FileStatus> named = StatusOfLink(settings_.temp);
    const std::optional<FileStatus> own = tempGuard_.Status();
    // A file that another program has put in its place is not this run's to erase.
    if (!own || (named && named->identity != own->identity)) {
        return;
    }
    EraseFile(settings_.temp, *faults_);
}

void LogReduction::ReplaceLog(const ScannedLog& scanned) {
    FileReplacement& replacement = reducedLog_->Finish(scanned.dropLastTempLine);
    // The bulk goes to disk before others have to wait for the lease.
    replacement.File().Sync();
    LeaseScannedLog(logGuard_, settings_.log, scanned);
    FileHandle newLog = replacement.HoldLeased(kLeasePatience);
    std::uint64_t carried = scanned.size;
    for (int attempt = 1;; ++attempt) {
        carried = CarryOverAppended(logGuard_, carried, newLog);
        // Someone is opening the log, and after the rename would write to the old file. Let
        // them in first, and try again once they have closed it; one who keeps it open
        // leaves the log as it is this time. Past the last attempt the hand-over below takes
        // what they write.
        if (!logGuard_.LeaseBroken() || attempt == kSwapAttempts) {
            break;
        }
        logGuard_.ReleaseLease();
        LeaseScannedLog(logGuard_, settings_.log, scanned);
    }
    replacement.CommitHeld(newLog);
    logGuard_.ReleaseLease();
    // What is handed over is written as its writers wrote it, without waiting for the disk.
    HandOverLateLines(logGuard_, carried, newLog);
}

void LogReduction::RewriteLogInPlace(const ScannedLog& scanned) {
    if (const std::optional<std::string> problem = UseOwnDirectory(settings_.stateDirectory)) {
        throw LogNotReduced{*problem + " The modemlog is not reduced."};
    }
    const RewritePlaces places =
        RewritePlacesFor(settings_.stateDirectory, scanned.status.identity);
    const std::optional<FileStatus> temp = tempGuard_.Status();
    if (!temp) {
        throw Failure("The tempfile cannot be read");
    }
    const std::uint64_t keep = scanned.dropLastTempLine
                                   ? StartOfLastLine(tempGuard_, temp->size, settings_.lineLength)
                                   : temp->size;
    LeaseScannedLog(logGuard_, settings_.log, scanned);
    FileHandle source(places.source, FileHandle::Access::CreateReadWrite, *faults_,
                      FileHandle::Links::Refuse);
    const std::optional<FileStatus> sourceStatus = source.Status();
    if (!sourceStatus || !sourceStatus->regular || sourceStatus->links != 1 ||
        !IsOwnFile(*sourceStatus)) {
        throw Failure("The file " + places.source.string() + " cannot be used for the rewrite");
    }
    source.Truncate(0);
    CopyBytesFrom(
        tempGuard_, 0, [&source, left = keep](const char* bytes, std::size_t count) mutable {
            const std::size_t taken = count < left ? count : static_cast<std::size_t>(left);
            source.Append(bytes, taken);
            left -= taken;
        });
    const RewriteResult result =
        RewriteInPlace(logGuard_, settings_.log, source, places, keep, scanned.size, *faults_);
    logGuard_.ReleaseLease();
    if (result != RewriteResult::Rewritten) {
        source.Close();
        EraseFile(places.source, *faults_);
    }
    if (result == RewriteResult::WouldGrow) {
        throw LogNotReduced{
            "The reduced modemlog would be larger than the modemlog, so it is not rewritten."};
    }
    if (result == RewriteResult::LeaseBroken) {
        throw LogNotReduced{kOpenElsewhere};
    }
    if (result == RewriteResult::Unmarkable) {
        throw LogNotReduced{
            "The modemlog's file system cannot mark it while it is rewritten in place, so it is "
            "not reduced."};
    }
}

}  // namespace quorvel
