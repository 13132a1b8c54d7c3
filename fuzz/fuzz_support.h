#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel::fuzz {

// A directory of the fuzzing process, on a memory file system when there is one (the targets
// write files for every input), removed when the process ends normally.
const std::filesystem::path& ScratchDirectory();

void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Whether the failure's message is `expected`; what() ends at a NUL byte, so only the part of
// `expected` before its first NUL can be compared.
bool MessageIs(const std::exception& failure, std::string_view expected);

// Reports a broken expectation and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what);

}  // namespace quorvel::fuzz
