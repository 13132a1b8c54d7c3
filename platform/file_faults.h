#pragma once

#include <filesystem>

namespace quorvel {

// The file operations of TextFile, FileReplacement and EraseFile that a test can make fail.
enum class FileOperation { OpenRead, OpenWrite, Read, Write, Sync, Close, Rename, Erase };

// A stand-in for a file system that refuses operations (read-only directories, a full disk),
// which tests cannot otherwise provoke when they run as root.
class FileFaults {
public:
    virtual ~FileFaults() = default;
    // The errno value with which `operation` on `path` fails, or 0 to let it run.
    virtual int ErrorFor(FileOperation operation, const std::filesystem::path& path) const = 0;
};

// Installs `faults` for the whole process (null: none). Tests only.
void SetFileFaults(const FileFaults* faults);

// The errno value for `operation` on `path` under the installed faults, or 0.
int InjectedFileError(FileOperation operation, const std::filesystem::path& path);

}  // namespace quorvel
