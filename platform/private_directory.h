#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

// A directory of the user's own (mode 0700) under the system's temporary directory, for
// scratch files no other user may read or replace; removed with its content when destroyed.
// Its name tells the process that made it, for RemoveEndedRunsDirectories.
class PrivateDirectory {
public:
    // Throws Failure with the system's text when it cannot be made.
    PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    ~PrivateDirectory();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Removes the private directories under the temporary directory that belong to this user and
// whose process has ended without removing them (killed, or stopped by a crash). Others' stay.
void RemoveEndedRunsDirectories();

// Why `path` cannot be read as a file (the system's text for it), or nothing when it can.
std::optional<std::string> ReadFailureOf(const std::filesystem::path& path);

}  // namespace quorvel
