/*
 * Gives tests a directory of their own and helpers that read, write and copy files in it. The
 * constructor picks a base and lets mkdtemp make a new directory there; the destructor gives the
 * owner access back and then deletes the tree, dropping errors. The helpers throw when a file
 * cannot be opened or the fixture folder is not set.
 */
#include "tests/support/scratch_directory.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace quorvel::testing {

namespace {

std::filesystem::path BaseDirectory(ScratchDirectory::Place place) {
    // With an error code, a missing /dev/shm counts as no directory instead of throwing.
    std::error_code error;
    if (place == ScratchDirectory::Place::MemoryWhenThere &&
        std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchDirectory::ScratchDirectory(Place place) {
    // mkdtemp writes the final name over the six X characters, so it needs a writable string.
    std::string pattern = (BaseDirectory(place) / "quorvel-scratch-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Tests make files read-only to inject faults; give the owner access back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The bits are added before the increment enters a directory, so a locked folder can be
        // walked.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    // The walk leaves out the root itself, and remove_all needs write access there to unlink its
    // entries.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::filesystem::path CopyFixture(std::string_view name, const std::filesystem::path& directory) {
    const char* fixtures = std::getenv("QUORVEL_FIXTURES");
    if (fixtures == nullptr) {
        throw std::runtime_error("QUORVEL_FIXTURES is not set");
    }
    // Only the last part of the name is kept: "sub/a.ini" becomes "a.ini" in the directory.
    const std::filesystem::path target = directory / std::filesystem::path(name).filename();
    std::filesystem::copy_file(std::filesystem::path(fixtures) / name, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

}  // namespace quorvel::testing
