/*
 * Converts text to signed 32-bit integers, in decimal or, after "$", in hexadecimal. TryStrToInt()
 * skips spaces, picks the parser by the next character and gives nothing on bad input; StrToInt()
 * builds on it and throws instead. Both parsers accumulate in unsigned arithmetic and test the
 * range before each step, so no overflow occurs.
 */
#include "platform/integer_conversion.h"

#include <string>

#include "platform/failure.h"

namespace quorvel {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        // A value above 0x0FFFFFFF would lose its top digit in the shift. Leading zeros do no
        // harm: "$00FFFFFFFF" gives -1, while "$100000000" fails at its ninth digit.
        if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    // The magnitude may reach 2^31 only for a negative number.
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint32_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // For a positive number ending in 7 the bound is (2147483647 - 7) / 10 = 214748364, so
        // 2147483647 passes; with a final 8 it is 214748363, and 2147483648 is refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Negating while unsigned lets 2147483648 become the smallest int32, whose magnitude has no
    // positive int32.
    return negative ? static_cast<std::int32_t>(0u - magnitude)
                    : static_cast<std::int32_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return std::nullopt;
    switch (text[i]) {
        case '$':
            return ParseHex(text.substr(i + 1));
        case '-':
            return ParseDecimal(text.substr(i + 1), true);
        case '+':
            return ParseDecimal(text.substr(i + 1), false);
        default:
            return ParseDecimal(text.substr(i), false);
    }
}

std::int32_t StrToInt(std::string_view text) {
    if (const std::optional<std::int32_t> value = TryStrToInt(text)) return *value;
    throw Failure(NotAnIntegerMessage(text));
}

std::string NotAnIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

}  // namespace quorvel
