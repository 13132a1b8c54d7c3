#pragma once

#include <filesystem>

#include "platform/text_file.h"

namespace quorvel {

// Replaces a file's content without ever leaving it empty or partial: the new content is
// written to a fresh file beside the target, which Commit() puts on disk and renames over
// the target. Until Commit() the target is untouched; a replacement that is destroyed
// without Commit() removes its fresh file. The target's permissions are kept, and a target
// that is a symbolic link keeps the link: the file it points to is replaced.
class FileReplacement {
public:
    // Throws InOutError when the fresh file cannot be created.
    explicit FileReplacement(std::filesystem::path target);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    TextFile& File() { return file_; }
    // For writers of raw bytes (the profile file): writes `bytes` as they are.
    void WriteBytes(std::string_view bytes);

    // Flushes, syncs and renames over the target. Throws InOutError; the target is then
    // unchanged and the fresh file gone.
    void Commit();

private:
    // Closes and removes the fresh file, dropping any error.
    void Discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path fresh_;
    TextFile file_;
    bool committed_ = false;
};

}  // namespace quorvel
