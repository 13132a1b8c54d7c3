#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/log_tail.h"
#include "analysis/read_log.h"
#include "platform/failure.h"
#include "platform/file_replacement.h"

namespace quorvel {

namespace {

// A failure of the temporary file, told apart from failures of the new log.
struct TempFileFault {};

// Why the log is not reduced although it could be: what another program writes after the
// rename would go to the old file, if it holds the log open (a driver that keeps it open for
// a session), or if the file system cannot tell.
struct LogNotReduced {
    std::string message;
};

// How long a reduction waits for the log to be closed by others before giving up, and for
// the new log's lease.
constexpr auto kLeasePatience = std::chrono::milliseconds(1000);

template <typename Operation>
auto OnTempFile(Operation operation) {
    try {
        return operation();
    } catch (const InOutError&) {
        throw TempFileFault{};
    }
}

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

}  // namespace

void TReadLog::CopyBack() {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const std::optional<ScannedLog> scanned = std::exchange(scannedLog_, std::nullopt);
    if (!reduceThisRun_) {
        logGuard_.Close();
        tempGuard_.Close();
        return;
    }
    const std::string eraseFailure = "Error! Could not erase tempfile " + settings.TempFilePath;
    std::string failure;
    try {
        if (scanned && MayReduce(*scanned) && !ReplaceLogFromTempFile(*scanned)) {
            failure = eraseFailure;
        }
    } catch (const Failure& error) {
        failure = std::string("Tempfile error: ") + error.what();
    } catch (const LogNotReduced& notReduced) {
        failure = notReduced.message;
    }
    TempFile.CloseQuietly();
    logGuard_.Close();
    try {
        EraseOwnTempFile();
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

bool TReadLog::MayReduce(const ScannedLog& scanned) const {
    const std::filesystem::path& log = dlgQuorvel_.CurrentSettings().ModemLogPath;
    return scanned.status.regular && MayWrite(log, scanned.status) &&
           CanGiveOwnerAndGroup(scanned.status) && MayCreateIn(log);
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

bool TReadLog::ReplaceLogFromTempFile(const ScannedLog& scanned) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    // The log is rewritten only from a temporary file that is open for reading, and only
    // from the one this run wrote.
    if (OpenText(TempFile, settings.TempFilePath, 'r') != 0) {
        return false;
    }
    const std::optional<FileStatus> reading = TempFile.Status();
    const std::optional<FileStatus> written = tempGuard_.Status();
    if (!reading || !written || reading->identity != written->identity) {
        throw Failure("The tempfile was replaced by another program");
    }
    try {
        FileReplacement replacement(settings.ModemLogPath, *faults_);
        std::string line;
        while (!OnTempFile([this] { return TempFile.Eof(); })) {
            OnTempFile([this, &line] { TempFile.ReadLine(line, kScanLineLength); });
            if (scanned.dropLastTempLine && OnTempFile([this] { return TempFile.Eof(); })) {
                break;
            }
            replacement.File().WriteLine(line);
        }
        OnTempFile([this] { TempFile.Close(); });
        // The bulk goes to disk before others have to wait for the lease.
        replacement.File().Sync();
        switch (logGuard_.TryWriteLease(kLeasePatience)) {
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
        const std::optional<FileStatus> named = StatusOfPath(settings.ModemLogPath);
        if (!named || named->identity != scanned.status.identity) {
            throw Failure("The modem log changed during the analysis");
        }
        const std::uint64_t carried = CarryOverAppended(logGuard_, scanned, replacement);
        FileHandle newLog = replacement.CommitLeased(kLeasePatience);
        logGuard_.ReleaseLease();
        // What is handed over is written as its writers wrote it, without waiting for the disk.
        HandOverLateLines(logGuard_, carried, newLog);
    } catch (const TempFileFault&) {
        return false;
    }
    return true;
}

}  // namespace quorvel
