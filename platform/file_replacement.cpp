#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <system_error>

#include "platform/file_faults.h"

namespace quorvel {

namespace {

constexpr int kNameAttempts = 100;

// Renaming over a symbolic link would replace the link itself with a plain file.
std::filesystem::path ResolvedTarget(std::filesystem::path target) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
        std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (!error) {
            return resolved;
        }
    }
    return target;
}

std::string RandomSuffix() {
    static std::mt19937_64 engine{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kDigits - 2);
    std::string suffix(8, '0');
    for (char& c : suffix) {
        c = kDigits[pick(engine)];
    }
    return suffix;
}

std::optional<unsigned> PermissionsOf(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<unsigned>(status.st_mode & 0777);
}

// Makes the rename itself durable. The content is already in place by then, so a directory
// that cannot be synced (some file systems refuse) is not a failure of the replacement.
void SyncDirectoryOf(const std::filesystem::path& file) {
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileReplacement::FileReplacement(std::filesystem::path target)
    : target_(ResolvedTarget(std::move(target))) {
    const std::optional<unsigned> permissions = PermissionsOf(target_);
    const std::string hiddenPrefix = "." + target_.filename().string() + ".";
    for (int attempt = 1;; ++attempt) {
        fresh_ = target_.parent_path() / (hiddenPrefix + RandomSuffix());
        const int error = file_.CreateNew(fresh_, permissions);
        if (error == 0) {
            return;
        }
        if (error != EEXIST || attempt == kNameAttempts) {
            fresh_.clear();
            throw SystemFileError(error);
        }
    }
}

FileReplacement::~FileReplacement() {
    if (!committed_) {
        Discard();
    }
}

void FileReplacement::WriteBytes(std::string_view bytes) { file_.Write(bytes); }

void FileReplacement::Commit() {
    try {
        file_.Sync();
        file_.Close();
        if (const int injected = InjectedFileError(FileOperation::Rename, target_); injected != 0) {
            throw SystemFileError(injected);
        }
        if (::rename(fresh_.c_str(), target_.c_str()) != 0) {
            throw SystemFileError(errno);
        }
    } catch (const InOutError&) {
        Discard();
        throw;
    }
    committed_ = true;
    fresh_.clear();
    SyncDirectoryOf(target_);
}

void FileReplacement::Discard() noexcept {
    file_.CloseQuietly();
    if (!fresh_.empty()) {
        ::unlink(fresh_.c_str());
        fresh_.clear();
    }
}

}  // namespace quorvel
