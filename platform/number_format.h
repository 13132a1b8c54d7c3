#pragma once

#include <string>

#include "platform/regional_settings.h"

namespace quorvel {

// Rounding in both formats is half away from zero on the exact binary value given.

// The general number format with `precision` (1 to 18) significant digits and the decimal
// comma: 0,125; 1,5; 30; 0,0001; 1E-5; 1,2345679E8 (precision 8). Never throws: infinities
// and NaN are written "INF", "-INF" and "NAN".
std::string FormatGeneral(long double value, int precision);

// The currency text: at most 7 significant digits and 2 decimals, written with exactly two
// decimals, the comma, and the regional thousands separator and symbol placement. Amounts
// with more than 7 digits before the comma are written as FormatGeneral(value, 7).
std::string FormatCurrency(long double value, const RegionalSettings& regional);

}  // namespace quorvel
