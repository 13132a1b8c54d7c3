#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/call_records.h"
#include "platform/date.h"

namespace quorvel {

// Texts of the call records for files that other programs read: ISO dates, the call lines'
// times, and money with a decimal point.

// 1998-03-15.
std::string IsoDate(const CivilDate& date);
void AppendIsoDate(std::string& text, const CivilDate& date);
// The ISO date of a record whose date text is a valid date.
std::optional<std::string> IsoDateOf(const RecordDate& when);

// HH:MM as the call line writes it.
std::string TimeText(std::int32_t hour, std::int32_t minute);

// Exactly the cents the window shows for `amount`, with a point and without a currency symbol
// or thousands separator: 1.60, -0.25 (an amount beyond 7 digits as the window writes it,
// 1.234568E7).
std::string CentsText(long double amount);

// The stored value with the fewest digits that read back to exactly it as a double (every
// 6-byte value and every price is one): 1.6000000000000000888 becomes 1.6.
std::string StoredValueText(long double value);

}  // namespace quorvel
