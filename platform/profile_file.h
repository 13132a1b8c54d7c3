#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_faults.h"

namespace quorvel {

// A profile (INI) file: "[SECTION]" lines open sections, "KEY=VALUE" lines hold keys.
// Section and key names match without regard to case. Lines the program does not know
// (comments, other sections and keys) are kept as they are.

// Larger than any real profile file; a bigger file is refused rather than read.
inline constexpr std::size_t kMaxProfileFileSize = 1024 * 1024;

// The whole file, read once, or nothing when it is missing or cannot be read. Never waits:
// throws Failure with a message naming the file when it is a FIFO or socket, or holds more
// than kMaxProfileFileSize bytes.
std::optional<std::string> ReadProfileFile(const std::filesystem::path& file,
                                           const FileFaults& faults = NoFileFaults());

// The value of `key` in `content` (a file's bytes from ReadProfileFile, nothing when the file
// is missing), or `defaultValue`, as ReadProfileString gives it.
std::string ProfileValueOr(const std::optional<std::string>& content, std::string_view section,
                           std::string_view key, std::string_view defaultValue);

// The value of `key`, or `defaultValue` when the file, section or key is missing. Blanks
// around the value are dropped, a value in a pair of quotation marks loses them, and at most
// 1,023 characters are returned.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              const FileFaults& faults = NoFileFaults());

// Writes one key: an existing key is replaced where it stands, a new key goes at the end of
// its section, a new section at the end of the file, a missing file is created (its directory
// must exist). The file is replaced atomically; where its folder takes no new file, a writable
// file is rewritten in place. Gives false when the write is refused, a read-only file too, and
// when the file is no regular file.
bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value,
                        const FileFaults& faults = NoFileFaults());

// The two halves that work on a file's bytes alone; lines end at CR, LF or CR LF, and a UTF-8
// byte-order mark before the first line is kept but not read as part of it.

// The value of `key` in `content` as ReadProfileString gives it, or nullopt when missing.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// Whether `content` opens `section` somewhere.
bool HasProfileSection(std::string_view content, std::string_view section);

// `content` with `key` written as WriteProfileString does; the lines it writes end with CR LF,
// every other byte stays as it was. Gives nullopt when a name or the value holds a line break.
std::optional<std::string> WithProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key, std::string_view value);

}  // namespace quorvel
