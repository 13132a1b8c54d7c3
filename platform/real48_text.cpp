#include "platform/real48_text.h"

#include <charconv>

#include "platform/failure.h"

namespace quorvel {

namespace {

bool ReadsBackTo(std::string_view text, Real48 stored) {
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    try {
        return Real48::FromExtended(read) == stored;
    } catch (const Failure&) {
        // A decimal rounded up beyond the largest 6-byte value.
        return false;
    }
}

}  // namespace

std::string ShortestText(Real48 stored) {
    // Every 6-byte value is a double, and 17 digits read back to any double.
    const double value = static_cast<double>(stored.Value());
    char digits[32];
    for (int precision = 1;; ++precision) {
        const auto end = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::general, precision)
                             .ptr;
        const std::string_view text(digits, static_cast<std::size_t>(end - digits));
        if (precision == 17 || ReadsBackTo(text, stored)) return std::string(text);
    }
}

}  // namespace quorvel
