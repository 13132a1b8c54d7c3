#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/log_rewrite.h"
#include "analysis/log_tail.h"
#include "analysis/read_log.h"
#include "platform/failure.h"
#include "platform/file_replacement.h"

namespace quorvel {

namespace {

// Why the log is not reduced although it could be: what another program writes after the
// rename would go to the old file, if it holds the log open (a driver that keeps it open for
// a session), or if the file system cannot tell.
struct LogNotReduced {
    std::string message;
};

bool IsInGroup(unsigned group) {
    if (group == ::getegid()) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    const int filled = ::getgroups(count, groups.data());
    for (int i = 0; i < filled; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group) {
            return true;
        }
    }
    return false;
}

// The new log is a new file: only its owner (with a group of their own) or root can give it
// the old one's owner and group.
bool CanGiveOwnerAndGroup(const FileStatus& log) {
    const uid_t user = ::geteuid();
    return user == 0 || (user == log.owner && IsInGroup(log.group));
}

bool MayWrite(const std::filesystem::path& path, const FileStatus& status) {
    // Write bits that nobody has mean "leave it alone", also to root.
    return (status.mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MayCreateIn(const std::filesystem::path& file) {
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The write lease is granted to the file's owner and to root only.
bool MayLease(const FileStatus& log) {
    const uid_t user = ::geteuid();
    return user == 0 || user == log.owner;
}

// Takes the write lease of the scanned log, which must still be the file its path names.
void LeaseScannedLog(FileHandle& guard, const std::filesystem::path& path,
                     const ScannedLog& scanned) {
    switch (guard.TryWriteLease(kLeasePatience)) {
        case FileHandle::Lease::Granted:
            break;
        case FileHandle::Lease::InUse:
            throw LogNotReduced{
                "The modemlog is open in another program, so it is not reduced this time."};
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
// of their own, and none is longer than a scanned line.
std::uint64_t StartOfLastLine(const FileHandle& temp, std::uint64_t size) {
    const std::uint64_t window = kScanLineLength + 3;
    const std::uint64_t from = size > window ? size - window : 0;
    const std::string tail = ReadBytesAt(temp, from, size - from);
    if (tail.size() < 3) {
        return from;
    }
    const std::size_t previousEnd = tail.rfind('\n', tail.size() - 3);
    return previousEnd == std::string::npos ? from : from + previousEnd + 1;
}

}  // namespace

void TReadLog::CopyBack() {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const std::optional<ScannedLog> scanned = std::exchange(scannedLog_, std::nullopt);
    std::optional<ReducedLogWriter> reduced = std::exchange(reducedLog_, std::nullopt);
    if (!reduceThisRun_) {
        logGuard_.Close();
        tempGuard_.Close();
        return;
    }
    const std::string eraseFailure = "Error! Could not erase tempfile " + settings.TempFilePath;
    std::string failure;
    bool keepTempFile = false;
    try {
        const Reduction reduction =
            scanned ? ReductionOf(settings.ModemLogPath, scanned->status) : Reduction::None;
        // A log whose mode or folder changed during the scan is not reduced the way it was
        // prepared for, nor another way.
        if (reduction == plannedReduction_) {
            switch (reduction) {
                case Reduction::None:
                    break;
                case Reduction::Rename:
                    ReplaceLog(*scanned, *reduced);
                    break;
                case Reduction::InPlace:
                    RewriteLogInPlace(*scanned);
                    break;
            }
        }
    } catch (const RewriteInterrupted& interrupted) {
        // The temporary file is what the next start finishes the log from.
        failure = interrupted.what();
        keepTempFile = true;
    } catch (const Failure& error) {
        failure = std::string("Tempfile error: ") + error.what();
    } catch (const LogNotReduced& notReduced) {
        failure = notReduced.message;
    }
    reduced.reset();
    TempFile.CloseQuietly();
    logGuard_.Close();
    try {
        if (!keepTempFile) {
            EraseOwnTempFile();
        }
    } catch (const InOutError&) {
        if (failure.empty()) {
            failure = eraseFailure;
        }
    }
    tempGuard_.Close();
    if (!failure.empty()) {
        dlgQuorvel_.ShowError(failure);
    }
}

TReadLog::Reduction TReadLog::ReductionOf(const std::filesystem::path& log,
                                          const FileStatus& status) const {
    if (!status.regular || !MayWrite(log, status)) {
        return Reduction::None;
    }
    if (CanGiveOwnerAndGroup(status) && MayCreateIn(log)) {
        return Reduction::Rename;
    }
    // In place the log keeps its owner, group and permissions anyway.
    return MayLease(status) ? Reduction::InPlace : Reduction::None;
}

bool TReadLog::JournalPending() const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(
        JournalPathFor(dlgQuorvel_.CurrentSettings().TempFilePath), error));
}

void TReadLog::EraseOwnTempFile() {
    const std::filesystem::path& temp = dlgQuorvel_.CurrentSettings().TempFilePath;
    const std::optional<FileStatus> named = StatusOfPath(temp);
    const std::optional<FileStatus> own = tempGuard_.Status();
    // A file that another program has put in its place is not this run's to erase.
    if (named && own && named->identity != own->identity) {
        return;
    }
    EraseFile(temp, *faults_);
}

void TReadLog::ReplaceLog(const ScannedLog& scanned, ReducedLogWriter& reduced) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    FileReplacement& replacement = reduced.Finish(scanned.dropLastTempLine);
    // The bulk goes to disk before others have to wait for the lease.
    replacement.File().Sync();
    LeaseScannedLog(logGuard_, settings.ModemLogPath, scanned);
    const std::uint64_t carried = CarryOverAppended(logGuard_, scanned, replacement);
    FileHandle newLog = replacement.CommitLeased(kLeasePatience);
    logGuard_.ReleaseLease();
    // What is handed over is written as its writers wrote it, without waiting for the disk.
    HandOverLateLines(logGuard_, carried, newLog);
}

void TReadLog::RewriteLogInPlace(const ScannedLog& scanned) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    FileHandle source(settings.TempFilePath, FileHandle::Access::ReadWrite, *faults_);
    const std::optional<FileStatus> opened = source.Status();
    const std::optional<FileStatus> written = tempGuard_.Status();
    if (!opened || !written || opened->identity != written->identity) {
        throw Failure("The tempfile was replaced by another program");
    }
    const std::uint64_t keep =
        scanned.dropLastTempLine ? StartOfLastLine(source, opened->size) : opened->size;
    LeaseScannedLog(logGuard_, settings.ModemLogPath, scanned);
    if (!RewriteInPlace(logGuard_, settings.ModemLogPath, source, settings.TempFilePath, keep,
                        scanned.size, *faults_)) {
        throw LogNotReduced{
            "The reduced modemlog would be larger than the modemlog, so it is not rewritten."};
    }
    logGuard_.ReleaseLease();
}

}  // namespace quorvel
