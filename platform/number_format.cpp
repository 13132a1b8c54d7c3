/*
 * Formats long double values as general numbers or as currency text, with a decimal comma.
 * FormatGeneral() rounds to significant digits through RoundedDigits() and then chooses fixed or
 * scientific notation. FormatCurrency() rounds in integer arithmetic through ScaledAndRounded(),
 * and hands values it cannot show in seven integer digits to FormatGeneral(). Both round halves
 * away from zero on the exact binary value, not on a shortened decimal.
 */
#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/extended_bits.h"

namespace quorvel {

namespace {

// A positive value as 0.d1d2... x 10^exponent.
struct DecimalDigits {
    // Holds neither a point nor leading zeros: 123.4 is "1234" with exponent 3, and 0.005 is "5"
    // with exponent -2.
    std::string digits;
    int exponent = 0;
};

// A positive long double as significand x 2^power with an odd significand.
struct BinaryValue {
    std::uint64_t significand = 0;
    int power = 0;
};

BinaryValue Decompose(long double magnitude) {
    const ExtendedMagnitude fields = MagnitudeOf(magnitude);
    BinaryValue binary{fields.significand, fields.power};
    // The significand must not be zero: the count would then be 64, and shifting a 64-bit value
    // that far is undefined. As an example, 6 becomes 3 x 2^1.
    const int zeros = std::countr_zero(binary.significand);
    binary.significand >>= zeros;
    binary.power += zeros;
    return binary;
}

// Every digit of the value: a value with n binary places has exactly n decimal places.
DecimalDigits ExactDigits(long double magnitude) {
    // For instance, 0.375 is 3 x 2^-3 and needs three places. Values without a fraction need none.
    const int places = std::max(0, -Decompose(magnitude).power);
    std::string text(std::size_t(places) + 5000, '\0');
    const std::to_chars_result printed = std::to_chars(text.data(), text.data() + text.size(),
                                                       magnitude, std::chars_format::fixed, places);
    text.resize(std::size_t(printed.ptr - text.data()));
    const std::size_t point = std::min(text.find('.'), text.size());
    if (point < text.size()) text.erase(point, 1);
    const std::size_t leadingZeros = text.find_first_not_of('0');
    // For 0.0625 the text without its point is "00625", the point stood at 1 and two zeros lead,
    // which gives "625" with exponent -1.
    return {text.substr(leadingZeros), int(point) - int(leadingZeros)};
}

// The first `count` digits, correctly rounded (to nearest, as to_chars does).
DecimalDigits GuardedDigits(long double magnitude, int count) {
    // The largest request is 18 + 25 = 43 digits, which fits with the point and the exponent.
    std::array<char, 96> text{};
    const std::to_chars_result printed =
        std::to_chars(text.data(), text.data() + text.size(), magnitude,
                      std::chars_format::scientific, count - 1);
    const std::string_view written(text.data(), std::size_t(printed.ptr - text.data()));
    const std::size_t e = written.find('e');
    DecimalDigits guarded;
    guarded.digits.reserve(std::size_t(count));
    for (const char c : written.substr(0, e)) {
        if (c != '.') guarded.digits.push_back(c);
    }
    int power = 0;
    const std::string_view powerText = written.substr(e + 1);
    // from_chars does not accept a leading plus sign, so it is stepped over.
    std::from_chars(powerText.data() + (powerText.front() == '+'),
                    powerText.data() + powerText.size(), power);
    // The scientific form has one digit before the point, while DecimalDigits has none: "1.25e+03"
    // becomes "125" with exponent 4.
    guarded.exponent = power + 1;
    return guarded;
}

bool AllZeros(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// Rounds to `count` significant digits, halves away from zero, judged on the exact value:
// guard digits decide unless they read 5000..., which only the exact expansion can tell
// from a near miss. The result has no trailing zeros.
DecimalDigits RoundedDigits(long double magnitude, int count) {
    constexpr int kGuardDigits = 25;
    DecimalDigits value = GuardedDigits(magnitude, count + kGuardDigits);
    std::string_view tail = std::string_view(value.digits).substr(std::size_t(count));
    // Rounding 0.125 to two digits leaves the tail "5000...", so the exact digits "125" are
    // fetched; their tail "5" confirms a true half and the result is "13".
    if (tail.front() == '5' && AllZeros(tail.substr(1))) {
        value = ExactDigits(magnitude);
        // The padding makes sure that at least one digit follows the kept ones, as tail.front()
        // needs.
        value.digits.resize(std::max(value.digits.size(), std::size_t(count) + 1), '0');
        tail = std::string_view(value.digits).substr(std::size_t(count));
    }
    const bool roundUp = tail.front() >= '5';
    value.digits.resize(std::size_t(count));
    if (roundUp) {
        // The carry runs back over nines. For 999.5 at three digits, "999" becomes "000", a 1 goes
        // in front and the exponent rises from 3 to 4; stripping the zeros leaves "1", which reads
        // as 1000.
        auto digit = value.digits.rbegin();
        while (digit != value.digits.rend() && *digit == '9') *digit++ = '0';
        if (digit == value.digits.rend()) {
            value.digits.insert(value.digits.begin(), '1');
            ++value.exponent;
        } else {
            ++*digit;
        }
    }
    value.digits.resize(value.digits.find_last_not_of('0') + 1);
    return value;
}

// The exponent decides where the comma falls: "5" with -2 gives "0,005", "12" with 4 gives "1200",
// and "1234" with 2 gives "12,34".
void AppendFixed(std::string& out, const DecimalDigits& value) {
    const std::string_view digits = value.digits;
    const int exponent = value.exponent;
    if (exponent <= 0) {
        out += "0,";
        out.append(std::size_t(-exponent), '0');
        out += digits;
        return;
    }
    const auto integerDigits = std::size_t(exponent);
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        return;
    }
    out += digits.substr(0, integerDigits);
    out += ',';
    out += digits.substr(integerDigits);
}

void AppendScientific(std::string& out, const DecimalDigits& value) {
    out += value.digits.front();
    if (value.digits.size() > 1) {
        out += ',';
        out += std::string_view(value.digits).substr(1);
    }
    out += 'E';
    // One digit stands before the comma, which uses up one power of ten: "1234" with exponent 20
    // becomes "1,234E19".
    out += std::to_string(value.exponent - 1);
}

// Places the number text and the symbol as `regional` asks; 'S' symbol, 'N' number.
constexpr std::array<std::string_view, 4> kPositivePlacements = {"SN", "NS", "S N", "N S"};
constexpr std::array<std::string_view, 16> kNegativePlacements = {
    "(SN)", "-SN",  "S-N",  "SN-",  "(NS)", "-NS",  "N-S",   "NS-",
    "-N S", "-S N", "N S-", "S N-", "S -N", "N- S", "(S N)", "(N S)"};

// A setting outside its table falls back to "-SN" for negative amounts and to "SN" for the others.
std::string_view Placement(bool negative, const RegionalSettings& regional) {
    if (negative) {
        const int format = regional.NegCurrFormat;
        return kNegativePlacements[format >= 0 && format < 16 ? std::size_t(format) : 1];
    }
    const int format = regional.CurrencyFormat;
    return kPositivePlacements[format >= 0 && format < 4 ? std::size_t(format) : 0];
}

void AppendGrouped(std::string& out, std::uint64_t integerPart, std::string_view separator) {
    std::array<char, 24> digits{};
    const std::to_chars_result printed =
        std::to_chars(digits.data(), digits.data() + digits.size(), integerPart);
    const std::string_view text(digits.data(), std::size_t(printed.ptr - digits.data()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A separator goes wherever a multiple of three digits remains, so 1234567 is split before
        // the 2 and the 5. The test on i keeps one from leading "123".
        if (i > 0 && (text.size() - i) % 3 == 0) out += separator;
        out += text[i];
    }
}

// round(magnitude x 10^decimals), halves away from zero, exactly; magnitude below 10^7.
std::uint64_t ScaledAndRounded(long double magnitude, int decimals) {
    // Decompose() cannot take zero.
    if (magnitude == 0.0L) return 0;
    constexpr std::array<unsigned, 3> kScales = {1, 10, 100};
    const BinaryValue binary = Decompose(magnitude);
    // The product can reach almost 2^71, too wide for 64 bits. `decimals` must be 0, 1 or 2, as it
    // indexes the table.
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(binary.significand) * kScales[std::size_t(decimals)];
    if (binary.power >= 0) return static_cast<std::uint64_t>(scaled << binary.power);
    const int places = -binary.power;
    // scaled is below 2^71, so beyond 72 places it is less than half a unit.
    if (places > 72) return 0;
    // With 0.125 and two decimals, scaled is 100 and places is 3: whole is 12, the remainder 4
    // equals half, and the result is 13.
    const unsigned __int128 whole = scaled >> places;
    const unsigned __int128 remainder = scaled - (whole << places);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (places - 1);
    return static_cast<std::uint64_t>(whole + (remainder >= half ? 1 : 0));
}

}  // namespace

std::string FormatGeneral(long double value, int precision) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0.0L) return "0";
    precision = std::clamp(precision, 1, 18);
    const DecimalDigits rounded = RoundedDigits(std::fabs(value), precision);
    std::string out;
    if (value < 0) out += '-';
    // At precision 7, 0.0001 has exponent -3 and prints as "0,0001", while 0.00001 prints as
    // "1E-5"; 12345678 has exponent 8 and prints as "1,234568E7".
    if (rounded.exponent >= -3 && rounded.exponent <= precision) {
        AppendFixed(out, rounded);
    } else {
        AppendScientific(out, rounded);
    }
    return out;
}

std::string FormatCurrency(long double value, const RegionalSettings& regional) {
    constexpr int kCurrencyDigits = 7;
    constexpr long double kLargest = 1e7L;
    const long double magnitude = std::fabs(value);
    // Written as a negation so that NaN, for which every comparison is false, also goes to
    // FormatGeneral().
    if (!(magnitude < kLargest)) return FormatGeneral(value, kCurrencyDigits);
    // Seven significant digits leave fewer than two decimals from 10^5 on.
    const int decimals = magnitude < 1e5L ? 2 : magnitude < 1e6L ? 1 : 0;
    const std::uint64_t scaled = ScaledAndRounded(magnitude, decimals);
    constexpr std::array<std::uint64_t, 3> kScales = {1, 10, 100};
    const std::uint64_t integerPart = scaled / kScales[std::size_t(decimals)];
    // Rounding can reach the limit: 9999999.5 becomes 10000000 here and is shown as "1E7".
    if (integerPart >= 10'000'000) return FormatGeneral(value, kCurrencyDigits);
    // Brings the fraction to hundredths whatever the scale: with one decimal, 1234567 leaves 7,
    // which becomes 70.
    const std::uint64_t cents = scaled % kScales[std::size_t(decimals)] * kScales[2 - decimals];

    std::string out;
    // An amount that rounds to zero, such as -0.001, takes the positive placement and so shows no
    // minus sign or parentheses.
    for (const char part : Placement(value < 0 && scaled != 0, regional)) {
        if (part == 'S') {
            out += regional.CurrencySymbol;
        } else if (part == 'N') {
            AppendGrouped(out, integerPart, regional.ThousandSeparator);
            out += ',';
            out += char('0' + cents / 10);
            out += char('0' + cents % 10);
        } else {
            out += part;
        }
    }
    return out;
}

}  // namespace quorvel
