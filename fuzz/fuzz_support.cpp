/*
 * Gives the fuzz targets one scratch directory per process, byte-exact file access and a failure
 * path that prints its reason and aborts, which a failed write takes too.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/scratch_directory.h"

namespace quorvel::fuzz {

const std::filesystem::path& ScratchDirectory() {
    static const testing::ScratchDirectory directory(
        testing::ScratchDirectory::Place::MemoryWhenThere);
    return directory.Path();
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so an error that shows up only then is still seen by the test
    // below.
    file.close();
    if (!file) {
        Fail("cannot write a scratch file");
    }
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as empty, without a failure.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool MessageIs(const std::exception& failure, std::string_view expected) {
    // Without a NUL, find gives npos and the whole text is compared.
    return std::string_view(failure.what()) == expected.substr(0, expected.find('\0'));
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "quorvel fuzz expectation broken: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    std::fflush(stderr);
    abort();
}

}  // namespace quorvel::fuzz
