#pragma once

#include <string_view>

namespace quorvel {

// Blanks, an optional sign, decimal digits with at most one decimal comma, an optional
// exponent, blanks. Independent of the process locale: the decimal separator is always ",".
// Throws Failure("'<text>' is not a valid floating point value") for any other text and
// Failure("Floating point overflow") beyond the range of long double. Magnitudes below the
// smallest normal long double read as zero.
long double StrToExtended(std::string_view text);

// As StrToExtended, stored into a double: beyond the double's range it throws
// Failure("Floating point overflow").
double StrToFloat(std::string_view text);

}  // namespace quorvel
