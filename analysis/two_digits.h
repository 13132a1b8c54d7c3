#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel {

// Room that PutTwoDigits may take: any 32-bit value with its sign.
inline constexpr std::size_t kTwoDigitsRoom = 11;

// The value in decimal, a single digit after a 0: how the call lines write hours and minutes.
// Writes it at `at`, which has kTwoDigitsRoom bytes; gives the end.
inline char* PutTwoDigits(char* at, std::int32_t value) {
    if (value >= 0 && value <= 99) {
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
        return at + 2;
    }
    return std::to_chars(at, at + kTwoDigitsRoom, value).ptr;
}

inline void AppendTwoDigits(std::string& text, std::int32_t value) {
    char digits[kTwoDigitsRoom];
    text.append(digits, PutTwoDigits(digits, value));
}

}  // namespace quorvel
