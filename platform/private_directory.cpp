#include "platform/private_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/failure.h"

namespace quorvel {

PrivateDirectory::PrivateDirectory() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / "quorvel-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw Failure("Could not create a scratch directory in " + base.string() + ": " +
                      std::strerror(errno));
    }
    path_ = pattern;
}

PrivateDirectory::~PrivateDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> ReadFailureOf(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    char byte;
    const bool readable = ::read(fd, &byte, 1) >= 0;
    const int readError = errno;
    ::close(fd);
    if (!readable) {
        return std::strerror(readError);
    }
    return std::nullopt;
}

}  // namespace quorvel
