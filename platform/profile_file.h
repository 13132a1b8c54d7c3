#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// A profile (INI) file: "[SECTION]" lines open sections, "KEY=VALUE" lines hold keys.
// Section and key names match without regard to case. Lines the program does not know
// (comments, other sections and keys) are kept as they are.

// The value of `key`, or `defaultValue` when the file, section or key is missing. Blanks
// around the value are dropped, a value in a pair of quotation marks loses them, and at most
// 1,023 characters are returned.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view defaultValue);

// Writes one key: an existing key is replaced where it stands, a new key goes at the end of
// its section, a new section at the end of the file, a missing file is created (its directory
// must exist). The file is replaced atomically; where its folder takes no new file, a writable
// file is rewritten in place. Gives false when the write is refused, a read-only file too.
bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value);

// The two halves that work on a file's bytes alone; lines end at LF or CR LF.

// The value of `key` in `content` as ReadProfileString gives it, or nullopt when missing.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// `content` with `key` written as WriteProfileString does; the lines it writes end with CR LF,
// every other byte stays as it was. Gives nullopt when a name or the value holds a line break.
std::optional<std::string> WithProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key, std::string_view value);

}  // namespace quorvel
