#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The value in decimal, a single digit after a 0: how the call lines write hours and minutes.
inline void AppendTwoDigits(std::string& text, std::int32_t value) {
    if (value >= 0 && value <= 99) {
        text += static_cast<char>('0' + value / 10);
        text += static_cast<char>('0' + value % 10);
    } else {
        text += std::to_string(value);
    }
}

}  // namespace quorvel
