#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quorvel::fuzz {

namespace {

class OwnDirectory {
public:
    OwnDirectory() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "quorvel-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            Fail("cannot create the scratch directory");
        }
        path_ = pattern;
    }
    OwnDirectory(const OwnDirectory&) = delete;
    OwnDirectory& operator=(const OwnDirectory&) = delete;
    ~OwnDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& ScratchDirectory() {
    static const OwnDirectory directory;
    return directory.Path();
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        Fail("cannot write a scratch file");
    }
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool MessageIs(const std::exception& failure, std::string_view expected) {
    return std::string_view(failure.what()) == expected.substr(0, expected.find('\0'));
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "quorvel fuzz expectation broken: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    std::fflush(stderr);
    abort();
}

}  // namespace quorvel::fuzz
