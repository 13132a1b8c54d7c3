// The decimal-number conversion on any text: it either gives a value or throws its Failure, and
// every value it gives can be formatted, and the formatted text reads back to nearly the value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/decimal_conversion.h"
#include "platform/failure.h"
#include "platform/number_format.h"
#include "platform/regional_settings.h"

namespace {

namespace fuzz = quorvel::fuzz;

void CheckFailure(const quorvel::Failure& failure, const std::string& text) {
    if (!fuzz::MessageIs(failure, "'" + text + "' is not a valid floating point value") &&
        !fuzz::MessageIs(failure, "Floating point overflow")) {
        fuzz::Fail("an unexpected failure message from the decimal conversion");
    }
}

// Formats `value` with the precisions the program uses, and checks that the settings form (8
// digits) reads back within its rounding.
void CheckFormats(long double value) {
    if (!std::isfinite(value)) {
        fuzz::Fail("the conversion gave a value that is not finite");
    }
    for (const int precision : {4, 7, 8, 15, 18}) {
        if (quorvel::FormatGeneral(value, precision).empty()) {
            fuzz::Fail("FormatGeneral gave an empty text");
        }
    }
    static const quorvel::RegionalSettings regional = quorvel::RegionalSettings::Neutral();
    if (quorvel::FormatCurrency(value, regional).empty()) {
        fuzz::Fail("FormatCurrency gave an empty text");
    }
    // Rounding to eight digits may step over the largest value; subnormals lose digits.
    if (std::fabs(value) > 1e4931L ||
        (value != 0 && std::fabs(value) < std::numeric_limits<long double>::min())) {
        return;
    }
    const std::string text = quorvel::FormatGeneral(value, 8);
    long double back = 0;
    try {
        back = quorvel::StrToExtended(text);
    } catch (const quorvel::Failure&) {
        fuzz::Fail("a text of FormatGeneral does not read back");
    }
    if (std::fabs(back - value) > std::fabs(value) * 1e-7L) {
        fuzz::Fail("a text of FormatGeneral reads back to another value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<long double> extended;
    try {
        extended = quorvel::StrToExtended(text);
    } catch (const quorvel::Failure& failure) {
        CheckFailure(failure, text);
    }
    std::optional<double> number;
    try {
        number = quorvel::StrToFloat(text);
    } catch (const quorvel::Failure& failure) {
        CheckFailure(failure, text);
    }
    if (number && !extended) {
        fuzz::Fail("StrToFloat read a text that StrToExtended refused");
    }
    if (extended) {
        CheckFormats(*extended);
    }
    if (number) {
        CheckFormats(*number);
    }
    return 0;
}
