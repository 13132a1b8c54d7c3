/*
 * Replaces a file's content by writing a fresh file in the same folder and renaming it over the
 * target. The constructor resolves the target, sweeps away abandoned fresh files, then creates and
 * locks a new one. From there either Commit() finishes in one step, or HoldLeased() followed by
 * CommitHeld() does it in two; both ways end in Rename(). The members committed_ and fresh_ record
 * how far this went: an InOutError on either way, or destruction before the rename, leads to
 * Discard(), which removes the fresh file by its name.
 */
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

namespace quorvel {

namespace {

// Eight places of 36 digits give about 2.8 x 10^12 names, so a clash is rare; the limit keeps the
// constructor's loop from running on if clashes persist.
constexpr int kNameAttempts = 100;
// IsFreshName recognises leftovers by this length, so after a change of it files with suffixes of
// the former length are no longer swept.
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kSuffixDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

// Renaming over a symbolic link would replace the link itself with a plain file.
std::filesystem::path ResolvedTarget(std::filesystem::path target) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
        // This fails for a link whose destination is missing, and the path is then used as given.
        std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (!error) {
            return resolved;
        }
    }
    return target;
}

std::string RandomSuffix() {
    // Seeded once per process; later calls continue the same sequence.
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixDigits.size() - 1);
    std::string suffix(kSuffixLength, '0');
    for (char& c : suffix) {
        c = kSuffixDigits[pick(engine)];
    }
    return suffix;
}

std::string HiddenPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
}

// For the target "a.txt" the prefix is ".a.txt.", so ".a.txt.0k3z9qab" matches, while ".a.txt.swp"
// fails on its length. The strict test keeps the sweep away from other hidden files that merely
// begin alike.
bool IsFreshName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    return name.find_first_not_of(kSuffixDigits) == std::string_view::npos;
}

// Fresh files of earlier replacements of `target` (resolved) that belong to this user and that
// no running replacement holds locked.
void RemoveLeftovers(const std::filesystem::path& target) {
    // A bare name has an empty parent path, which cannot be opened as a folder.
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = HiddenPrefix(target);
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(directory, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& candidate = it->path();
        if (!IsFreshName(candidate.filename().string(), prefix)) {
            continue;
        }
        // What is checked is the file itself, never what a link points to.
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // Links fail to open because of O_NOFOLLOW, and O_NONBLOCK keeps a FIFO with a matching
        // name from stalling the sweep.
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // The order matters: the name is looked up again only once the lock is held, because
        // between open and flock a running replacement may have renamed its file away. Unlinking
        // goes by name, so device and inode must show that the name still means the locked file.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(candidate.c_str(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlink(candidate.c_str());
        }
        ::close(fd);
    }
}

// Gives the fresh file the target's owner and group, through its descriptor: the fresh name
// lies in a folder that others may write.
void TakeOwnership(FileHandle& fresh, const FileStatus& target) {
    const std::optional<FileStatus> own = fresh.Status();
    if (!own) {
        throw SystemFileError(EBADF);
    }
    // When owner and group already match, nothing is changed here, as CreateNew was given the
    // permission bits.
    if (own->owner != target.owner || own->group != target.group) {
        fresh.ChangeOwnerAndMode(target.owner, target.group, target.mode);
    }
}

}  // namespace

void RemoveReplacementLeftovers(const std::filesystem::path& target) {
    RemoveLeftovers(ResolvedTarget(target));
}

void SyncDirectoryOf(const std::filesystem::path& file) {
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileReplacement::FileReplacement(std::filesystem::path target, const FileFaults& faults)
    : faults_(&faults), target_(ResolvedTarget(std::move(target))), file_(faults) {
    // Runs before the new fresh file exists, so that this sweep cannot meet it while it is still
    // unlocked.
    RemoveLeftovers(target_);
    targetStatus_ = StatusOfPath(target_);
    std::optional<unsigned> permissions;
    if (targetStatus_) {
        // Only the permission bits are passed on: a target with mode 04755 gives 0755.
        permissions = targetStatus_->mode & 0777;
    }
    const std::string hiddenPrefix = HiddenPrefix(target_);
    for (int attempt = 1;; ++attempt) {
        fresh_ = target_.parent_path() / (hiddenPrefix + RandomSuffix());
        const int error = file_.CreateNew(fresh_, permissions);
        if (error == 0) {
            break;
        }
        // Only a name that is already taken is worth another try; any other error would come back
        // with every name.
        if (error != EEXIST || attempt == kNameAttempts) {
            fresh_.clear();
            throw SystemFileError(error);
        }
    }
    file_.WriteBehind();
    try {
        // A descriptor separate from the writer's, so that the lock outlasts file_.Close() in
        // Commit() and is held until the rename is done.
        freshLock_ = OpenFresh(FileHandle::Access::Read);
        freshLock_.TryLock();
        if (targetStatus_) {
            TakeOwnership(freshLock_, *targetStatus_);
        }
    } catch (const InOutError&) {
        // The destructor does not run for an object whose constructor throws, so the fresh file
        // has to be removed here.
        Discard();
        throw;
    }
}

FileHandle FileReplacement::OpenFresh(FileHandle::Access access) const {
    FileHandle fresh(fresh_, access, *faults_, FileHandle::Links::Refuse);
    if (!fresh.IsOpen()) {
        throw SystemFileError(fresh.OpenError());
    }
    const std::optional<FileStatus> opened = fresh.Status();
    // While the writer is open its descriptor tells which file was written; afterwards
    // freshStatus_ does, so it must be filled before file_ is closed.
    const std::optional<FileStatus> written = file_.IsOpen() ? file_.Status() : freshStatus_;
    if (!opened || !written || opened->identity != written->identity) {
        throw SystemFileError(EEXIST);  // another file was put in its place
    }
    return fresh;
}

FileReplacement::~FileReplacement() {
    if (!committed_) {
        Discard();
    }
}

void FileReplacement::WriteBytes(std::string_view bytes) { file_.Write(bytes); }

void FileReplacement::KeepTargetStatus(FileHandle& fresh) {
    const std::optional<FileStatus> now = StatusOfPath(target_);
    // Nothing is adjusted when the target had no status at the start or has none now, or when
    // owner, group and mode are all as they were.
    if (!targetStatus_ || !now ||
        (now->owner == targetStatus_->owner && now->group == targetStatus_->group &&
         now->mode == targetStatus_->mode)) {
        return;
    }
    // Set-id bits go with the target's owner only.
    const bool otherOwner =
        now->owner != targetStatus_->owner || now->group != targetStatus_->group;
    fresh.ChangeOwnerAndMode(now->owner, now->group, otherOwner ? now->mode : now->mode & 0777);
    targetStatus_ = now;
}

void FileReplacement::Rename(FileHandle& fresh) {
    KeepTargetStatus(fresh);
    // An injected error is thrown before the real rename, so the target is still untouched when
    // the caller discards the fresh file.
    if (const int injected = faults_->ErrorFor(FileOperation::Rename, target_); injected != 0) {
        throw SystemFileError(injected);
    }
    // The name must still be the file written: what is renamed goes by the name alone.
    const std::optional<FileStatus> named = StatusOfLink(fresh_);
    const std::optional<FileStatus> held = fresh.Status();
    if (!named || !held || named->identity != held->identity) {
        throw SystemFileError(EEXIST);
    }
    if (::rename(fresh_.c_str(), target_.c_str()) != 0) {
        throw SystemFileError(errno);
    }
    // From here the fresh file is the target. Setting committed_ and clearing fresh_ keeps the
    // destructor and Discard() from unlinking by the former name.
    committed_ = true;
    fresh_.clear();
    freshLock_.Close();
    SyncDirectoryOf(target_);
}

void FileReplacement::Commit() {
    try {
        // The content must be on disk before the rename; otherwise a crash could leave the
        // target's name on a file whose data never arrived.
        file_.Sync();
        freshStatus_ = file_.Status();
        file_.Close();
        Rename(freshLock_);
    } catch (const InOutError&) {
        Discard();
        throw;
    }
}

FileHandle FileReplacement::HoldLeased(std::chrono::milliseconds patience) {
    try {
        file_.Sync();
        // OpenFresh() below compares against this status, which can no longer be read from file_
        // after Close().
        freshStatus_ = file_.Status();
        file_.Close();
        // The lease needs the fresh file's only descriptor.
        freshLock_.Close();
        FileHandle held = OpenFresh(FileHandle::Access::ReadAppend);
        if (held.TryWriteLease(patience) != FileHandle::Lease::Granted) {
            // A lease not granted within `patience` ends the replacement: the handler below
            // removes the fresh file, so the caller has to start again with a new object.
            throw SystemFileError(EAGAIN);
        }
        return held;
    } catch (const InOutError&) {
        Discard();
        throw;
    }
}

void FileReplacement::CommitHeld(FileHandle& held) {
    try {
        // The handle is open for appending, so it may hold bytes written since HoldLeased() synced
        // the file.
        held.Sync();
        Rename(held);
    } catch (const InOutError&) {
        Discard();
        throw;
    }
}

void FileReplacement::Discard() noexcept {
    file_.CloseQuietly();
    freshLock_.Close();
    // An empty fresh_ means there is nothing to remove. This makes a second call harmless, as when
    // the destructor runs after a failed Commit().
    if (!fresh_.empty()) {
        ::unlink(fresh_.c_str());
        fresh_.clear();
    }
}

}  // namespace quorvel
