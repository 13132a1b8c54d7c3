// The whole-number conversion on any text: StrToInt and TryStrToInt agree, a failure carries the
// fixed message, and both follow the grammar (checked against a plain reading of it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/failure.h"
#include "platform/integer_conversion.h"

namespace {

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value;
}

// Leading spaces; a sign and decimal digits within the signed 32-bit range, or "$" and
// hexadecimal digits within 32 bits; nothing after the digits.
std::optional<std::int32_t> Reference(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    int base = 10;
    bool negative = false;
    if (text[at] == '$') {
        base = 16;
        ++at;
    } else if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size()) {
        return std::nullopt;
    }
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > limit) {
            return std::nullopt;
        }
    }
    if (base == 16) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fuzz = quorvel::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::optional<std::int32_t> tried = quorvel::TryStrToInt(text);
    std::optional<std::int32_t> converted;
    try {
        converted = quorvel::StrToInt(text);
    } catch (const quorvel::Failure& failure) {
        if (!fuzz::MessageIs(failure, "'" + text + "' is not a valid integer value")) {
            fuzz::Fail("the failure of StrToInt does not quote the text");
        }
    }
    if (tried != converted) {
        fuzz::Fail("StrToInt and TryStrToInt disagree");
    }
    // Only the space is surely a blank; other white space is left to the implementation.
    if (text.find_first_of("\t\n\v\f\r") == std::string::npos && tried != Reference(text)) {
        fuzz::Fail("the conversion does not follow the whole-number grammar");
    }
    return 0;
}
