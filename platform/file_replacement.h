#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/file_faults.h"
#include "platform/file_handle.h"
#include "platform/text_file.h"

namespace quorvel {

// Replaces a file's content without ever leaving it empty or partial: the new content is
// written to a fresh file beside the target, which Commit() puts on disk and renames over
// the target. Until Commit() the target is untouched; a replacement that is destroyed
// without Commit() removes its fresh file, and the next replacement of the same target
// removes fresh files that an ended program left behind (RemoveReplacementLeftovers). The target's
// owner, group and permissions are kept, as they are at the commit, and a target that is a symbolic
// link keeps the link: the file it points to is replaced. What is written goes to disk while it is
// written (TextFile::WriteBehind), so that a large replacement commits quickly.
class FileReplacement {
public:
    // Throws InOutError when the fresh file cannot be created or given the target's owner
    // and group.
    explicit FileReplacement(std::filesystem::path target,
                             const FileFaults& faults = NoFileFaults());
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // The file that is replaced: the target with its links resolved.
    const std::filesystem::path& Target() const { return target_; }
    TextFile& File() { return file_; }
    // For writers of raw bytes (the profile file): writes `bytes` as they are.
    void WriteBytes(std::string_view bytes);

    // Flushes, syncs and renames over the target. Throws InOutError; the target is then
    // unchanged and the fresh file gone.
    void Commit();

    // The first half of a commit that keeps the new file under a write lease
    // (FileHandle::TryWriteLease) from before the rename: flushes, syncs and gives the fresh
    // file's only descriptor, leased, for appending. Others who open the target by its name
    // after CommitHeld wait until the lease is released, so that what the caller still
    // appends comes before what they write. Throws InOutError; the fresh file is then gone.
    FileHandle HoldLeased(std::chrono::milliseconds patience);
    // Syncs `held` (from HoldLeased) and renames it over the target. Throws InOutError; the
    // target is then unchanged and the fresh file gone.
    void CommitHeld(FileHandle& held);

private:
    // The fresh file by its name, refused when that no longer names the file written.
    FileHandle OpenFresh(FileHandle::Access access) const;
    // Gives the fresh file the target's owner, group and permissions where they changed since
    // it was created.
    void KeepTargetStatus(FileHandle& fresh);
    void Rename(FileHandle& fresh);
    // Closes and removes the fresh file, dropping any error.
    void Discard() noexcept;

    const FileFaults* faults_;
    std::filesystem::path target_;
    std::filesystem::path fresh_;
    TextFile file_;
    // Locked while the fresh file is written: a fresh file that nobody holds locked is a
    // leftover of a program that ended before it could commit.
    FileHandle freshLock_;
    // The target's status that the fresh file was given.
    std::optional<FileStatus> targetStatus_;
    // The fresh file's status once its writer is closed.
    std::optional<FileStatus> freshStatus_;
    bool committed_ = false;
};

// Removes the fresh files beside `target` (its links resolved, as a replacement resolves them)
// that replacements of it left when their program ended before the commit: the regular files
// of this user that no running replacement holds locked. Links and other users' files stay.
void RemoveReplacementLeftovers(const std::filesystem::path& target);

// Makes a rename or removal in the folder of `file` durable. The content is in place by then,
// so a folder that cannot be synced (some file systems refuse) is not a failure.
void SyncDirectoryOf(const std::filesystem::path& file);

}  // namespace quorvel
