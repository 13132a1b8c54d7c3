#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Leading spaces, then either an optional sign and decimal digits within the signed 32-bit
// range, or "$" and hexadecimal digits that fit in 32 bits (taken as two's complement).
// Nothing may follow the digits. Throws Failure("'<text>' is not a valid integer value").
std::int32_t StrToInt(std::string_view text);

// The same grammar without the failure, for callers that fall back to a default.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// StrToInt's failure message for `text`.
std::string NotAnIntegerMessage(std::string_view text);

}  // namespace quorvel
