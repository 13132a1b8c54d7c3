#pragma once

#include <filesystem>

namespace quorvel {

// The file operations of TextFile, FileHandle, FileReplacement and EraseFile that a test can
// make fail.
enum class FileOperation { OpenRead, OpenWrite, Read, Write, Sync, Close, Rename, Erase };

// Faults of the file system that the file code meets, passed in as a clock is: the real file
// system injects none. Tests put in their own to refuse operations (read-only directories, a
// full disk) that they cannot otherwise provoke when they run as root.
class FileFaults {
public:
    virtual ~FileFaults() = default;
    // The errno value with which `operation` on `path` fails, or 0 to let it run.
    virtual int ErrorFor(FileOperation operation, const std::filesystem::path& path) const = 0;
};

// The real file system: every operation runs.
const FileFaults& NoFileFaults();

}  // namespace quorvel
