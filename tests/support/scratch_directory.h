#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::testing {

// A fresh empty directory, removed with everything in it afterwards. Fuzz targets, which write
// files for every input, ask for it on a memory file system where there is one.
class ScratchDirectory {
public:
    enum class Place { TempDirectory, MemoryWhenThere };
    explicit ScratchDirectory(Place place = Place::TempDirectory);
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// A fixture file beside the tests (QUORVEL_FIXTURES), copied into `directory`; gives the copy.
std::filesystem::path CopyFixture(std::string_view name, const std::filesystem::path& directory);

}  // namespace quorvel::testing
