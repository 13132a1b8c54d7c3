#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel {

// The ten characters at the start of a log line that hold its MM-DD-YYYY date text; blanks
// stand for characters past the line's end.
inline constexpr std::size_t kDateTextLength = 10;
using DateField = std::array<char, kDateTextLength>;

inline DateField DateFieldOf(std::string_view line) {
    DateField field;
    if (line.size() >= field.size()) [[likely]] {
        std::memcpy(field.data(), line.data(), field.size());
    } else {
        field.fill(' ');
        std::copy_n(line.data(), line.size(), field.data());
    }
    return field;
}

inline std::string_view View(const DateField& field) { return {field.data(), field.size()}; }

// Ten bytes compared in two loads: this runs for every line of a log.
inline bool SameDateText(const char* a, const char* b) {
    std::uint64_t a8;
    std::uint64_t b8;
    std::uint16_t a2;
    std::uint16_t b2;
    std::memcpy(&a8, a, sizeof a8);
    std::memcpy(&b8, b, sizeof b8);
    std::memcpy(&a2, a + sizeof a8, sizeof a2);
    std::memcpy(&b2, b + sizeof b8, sizeof b2);
    return ((a8 ^ b8) | static_cast<std::uint64_t>(a2 ^ b2)) == 0;
}

// DateFieldOf(line) == date, read in place for the usual line.
inline bool HasDateText(std::string_view line, const DateField& date) {
    if (line.size() >= kDateTextLength) [[likely]] {
        return SameDateText(line.data(), date.data());
    }
    return DateFieldOf(line) == date;
}

}  // namespace quorvel
