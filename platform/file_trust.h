#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_handle.h"

namespace quorvel {

// Who besides this user (and root) can put another file in place of a name.

// Whether another user may remove or rename the entries of `folder`: its owner when that is
// neither this user nor root, and its group or everyone where they may write it and the
// sticky bit does not stop them. A folder that cannot be read counts as open to others.
bool OthersMayReplaceEntriesOf(const std::filesystem::path& folder);

// The folder that holds `file` ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

// The user this program acts as.
unsigned ThisUser();

// Whether `status` is of a file that belongs to the user this program runs as.
bool IsOwnFile(const FileStatus& status);

// Whether this user may write `path` (whose status is `status`). Write bits that nobody has
// mean "leave it alone", also to root.
bool MayWriteFile(const std::filesystem::path& path, const FileStatus& status);

// Whether this user may create a file beside `file`.
bool MayCreateBeside(const std::filesystem::path& file);

// Whether a new file of this user could be given the owner and group of `status`: only its
// owner (with a group of their own) or root can.
bool CanGiveOwnerAndGroup(const FileStatus& status);

// Whether the system grants this user a write lease on the file: to its owner and root only.
bool MayLease(const FileStatus& status);

// Creates `directory` with mode 0700 when missing (its parents as well), and checks that it
// is a directory of this user's own that nobody else may write and that is no symbolic
// link. Gives why it cannot be used, or nothing.
std::optional<std::string> UseOwnDirectory(const std::filesystem::path& directory);

}  // namespace quorvel
