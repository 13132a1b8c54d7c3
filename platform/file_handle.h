#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_faults.h"

namespace quorvel {

// Which file a descriptor or a path names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
    FileIdentity identity;
    std::uint64_t size = 0;
    unsigned mode = 0;  // permission bits with set-id and sticky bits
    unsigned owner = 0;
    unsigned group = 0;
    std::uint64_t links = 1;  // names the file has
    bool regular = false;
    bool directory = false;
    bool symbolicLink = false;
    bool pipeOrSocket = false;
};

// The status of the file `path` names now (links followed), or nothing.
std::optional<FileStatus> StatusOfPath(const std::filesystem::path& path);
// The status of `path` itself: a symbolic link is not followed.
std::optional<FileStatus> StatusOfLink(const std::filesystem::path& path);
// The status of an open descriptor, or nothing.
std::optional<FileStatus> StatusOfDescriptor(int fd);

// A descriptor of a file that this program guards while it works on it: an advisory lock
// against other runs of the program, and a write lease against every other program. Opening
// never blocks, not even on a FIFO. Closed without raising when it goes.
class FileHandle {
public:
    // Read: an existing file. Create: for reading, created when missing. ReadWrite: existing.
    // CreateReadWrite: for reading and writing, created when missing. ReadAppend: existing,
    // every write goes to the end, even when another process appends too.
    enum class Access { Read, Create, ReadWrite, CreateReadWrite, ReadAppend };
    // Refuse: a symbolic link as the last part of the path is not opened (ELOOP).
    enum class Links { Follow, Refuse };

    FileHandle() = default;
    FileHandle(const std::filesystem::path& path, Access access,
               const FileFaults& faults = NoFileFaults(), Links links = Links::Follow);
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();

    bool IsOpen() const { return fd_ >= 0; }
    // The errno value of a failed open.
    int OpenError() const { return openError_; }
    std::optional<FileStatus> Status() const { return StatusOfDescriptor(fd_); }

    // An exclusive flock, without waiting; released when the handle closes.
    bool TryLock();

    // A write lease, which the system grants only while no other descriptor of the file is
    // open, in any process, this one included. While it is held, others' opens and
    // truncations of the file wait until ReleaseLease. Tries for up to `patience`.
    enum class Lease { Granted, InUse, Unsupported };
    Lease TryWriteLease(std::chrono::milliseconds patience);
    void ReleaseLease();
    // While a write lease is held: false once another open has broken it and half the
    // system's lease-break time has gone by since, or the lease is gone. Until then the
    // opener still waits, so what this process does next comes before what the opener does.
    bool LeaseHeldSafely() const;
    // Whether anyone has begun to break the write lease.
    bool LeaseBroken() const;

    // The file's extended attribute `name`, or nothing when it has none or the file system
    // keeps none.
    std::optional<std::string> Attribute(const char* name) const;
    // Throws InOutError, also where the file system keeps no attributes.
    void SetAttribute(const char* name, std::string_view value);
    // Removing an attribute the file does not have is no failure. Throws InOutError.
    void RemoveAttribute(const char* name);

    // Gives the file this owner, group and permission bits, on the descriptor, so that no
    // link put in place of its name meanwhile is followed. Throws InOutError.
    void ChangeOwnerAndMode(unsigned owner, unsigned group, unsigned mode);

    // Bytes read at `offset`, 0 at the end. Throws InOutError.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;
    // Appends `bytes` at the file's end. Throws InOutError.
    void Append(const char* bytes, std::size_t size);
    // Writes `bytes` at `offset`. Throws InOutError.
    void WriteAt(std::uint64_t offset, const char* bytes, std::size_t size);
    // Cuts the file to `size` bytes. Throws InOutError.
    void Truncate(std::uint64_t size);
    // Puts the file's data on disk. Throws InOutError.
    void Sync();

    // A new descriptor of the same open file, closed on exec; -1 when closed or refused.
    int Duplicate() const;

    void Close() noexcept;

private:
    std::filesystem::path path_;
    const FileFaults* faults_ = &NoFileFaults();
    int fd_ = -1;
    int openError_ = 0;
};

}  // namespace quorvel
