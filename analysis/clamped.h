#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorvel {

// Counts are worked out in 64 bits; what does not fit the 32-bit fields stops at their limits.
inline std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

inline void AddClamped(std::int32_t& counter, std::int64_t addend) {
    counter = ClampToInt32(std::int64_t{counter} + addend);
}

}  // namespace quorvel
