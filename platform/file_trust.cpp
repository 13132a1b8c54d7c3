/*
 * Answers questions about ownership and access that decide whether a file can be written,
 * replaced, leased or relied on. The checks use the effective user and group, not the real ones,
 * and work on a FileStatus or on a path. They describe the moment of the call and hold nothing
 * open. UseOwnDirectory() is the one function here that changes the file system.
 */
#include "platform/file_trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace quorvel {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

unsigned ThisUser() { return ::geteuid(); }

bool IsOwnFile(const FileStatus& status) { return status.owner == ThisUser(); }

bool OthersMayReplaceEntriesOf(const std::filesystem::path& folder) {
    const std::optional<FileStatus> status = StatusOfPath(folder);
    if (!status || !status->directory) {
        return true;
    }
    if (status->owner != ::geteuid() && status->owner != 0) {
        return true;
    }
    const bool sticky = (status->mode & S_ISVTX) != 0;
    // A root-owned folder with mode 01777 gives false because of the sticky bit; 0775 gives true
    // through its group bit, and 0755 gives false.
    return !sticky && (status->mode & (S_IWGRP | S_IWOTH)) != 0;
}

namespace {

bool IsInGroup(unsigned group) {
    // Tested separately because the supplementary list need not contain the effective group.
    if (group == ::getegid()) {
        return true;
    }
    // A size of 0 only asks for the number of groups. If the second call fails it gives -1, the
    // loop is skipped and the answer is false.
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

}  // namespace

bool MayWriteFile(const std::filesystem::path& path, const FileStatus& status) {
    return (status.mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MayCreateBeside(const std::filesystem::path& file) {
    // Adding an entry to a folder takes search permission as well as write permission.
    return ::faccessat(AT_FDCWD, FolderOf(file).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool CanGiveOwnerAndGroup(const FileStatus& status) {
    const uid_t user = ::geteuid();
    return user == 0 || (user == status.owner && IsInGroup(status.group));
}

bool MayLease(const FileStatus& status) {
    const uid_t user = ::geteuid();
    return user == 0 || user == status.owner;
}

std::optional<std::string> UseOwnDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    // The link itself is examined, so even a dangling link counts as existing and is left to the
    // check below, which refuses it.
    if (!std::filesystem::exists(std::filesystem::symlink_status(directory, error))) {
        std::filesystem::create_directories(FolderOf(directory), error);
        // EEXIST is accepted because another process may have made the folder meanwhile; the check
        // below judges it in either case. A failure to create the parents shows up here too.
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            return "The folder " + directory.string() +
                   " cannot be created: " + std::strerror(errno) + ".";
        }
    }
    const std::optional<FileStatus> status = StatusOfLink(directory);
    if (!status || !status->directory || !IsOwnFile(*status) || (status->mode & 0077) != 0) {
        return "The folder " + directory.string() +
               " is not a folder of this user's own that only this user may use.";
    }
    return std::nullopt;
}

}  // namespace quorvel
