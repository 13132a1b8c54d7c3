/*
 * Reads decimal text in two passes: Scan checks the grammar and rewrites the text, then
 * std::from_chars computes the value. Scan also estimates the number's size, because from_chars
 * reports too large and too small with one and the same error code. StrToFloat builds on
 * StrToExtended and checks the narrower range before it converts.
 */
#include "platform/decimal_conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/failure.h"

namespace quorvel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct ScannedNumber {
    bool valid = false;
    // The text in the form std::from_chars reads: a period for the comma, no blanks, no "+".
    std::string normalised;
    // Decides overflow against underflow when from_chars gives up: the power of ten of the
    // leading digit, roughly; saturated far beyond any long double.
    long long magnitude = 0;
};

// Each early return leaves valid false, with normalised perhaps half filled; only text read to its
// very end sets it.
ScannedNumber Scan(std::string_view text) {
    constexpr long long kSaturation = 1'000'000;
    ScannedNumber scanned;
    std::string& out = scanned.normalised;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };

    skipBlanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') out.push_back('-');
        ++i;
    }
    std::size_t digits = 0;
    long long significantIntegerDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Leading zeros do not count towards the size: "0012,5" has two significant integer
        // digits.
        if (significantIntegerDigits > 0 || text[i] != '0') ++significantIntegerDigits;
        out.push_back(text[i++]);
        ++digits;
    }
    long long leadingFractionZeros = 0;
    bool fractionSignificant = false;
    if (i < text.size() && text[i] == ',') {
        out.push_back('.');
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (text[i] != '0') fractionSignificant = true;
            if (!fractionSignificant) ++leadingFractionZeros;
            out.push_back(text[i++]);
            ++digits;
        }
    }
    // Digits on one side of the comma are enough: ",5" and "5," pass, a lone "," does not.
    if (digits == 0) return scanned;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        out.push_back('e');
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            out.push_back(text[i++]);
        }
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            // Capped after each digit, so a long exponent cannot overflow the counter; the text
            // for from_chars keeps all its digits.
            exponent = std::min(exponent * 10 + (text[i] - '0'), kSaturation);
            out.push_back(text[i++]);
            ++exponentDigits;
        }
        if (exponentDigits == 0) return scanned;
        if (negativeExponent) exponent = -exponent;
    }
    skipBlanks();
    if (i != text.size()) return scanned;

    scanned.valid = true;
    // "12,5" gives 2 and "0,005" gives -2. With exponents, "1E5000" gives 5001, an overflow, and
    // "0,001E-5000" gives -5002, which reads as zero.
    scanned.magnitude =
        (significantIntegerDigits > 0 ? significantIntegerDigits : -leadingFractionZeros) +
        exponent;
    return scanned;
}

[[noreturn]] void ThrowOverflow() { throw Failure("Floating point overflow"); }

}  // namespace

long double StrToExtended(std::string_view text) {
    const ScannedNumber scanned = Scan(text);
    if (!scanned.valid) {
        throw Failure("'" + std::string(text) + "' is not a valid floating point value");
    }
    const std::string& number = scanned.normalised;
    long double value = 0.0L;
    const std::from_chars_result result =
        std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (scanned.magnitude > 0) ThrowOverflow();
        // Too small for a normal long double: taken as zero.
        return number.front() == '-' ? -0.0L : 0.0L;
    }
    return value;
}

double StrToFloat(std::string_view text) {
    const long double value = StrToExtended(text);
    // The least magnitude that rounds to infinity as a double: halfway past the largest double.
    constexpr long double kDoubleOverflow = 0x1.fffffffffffff8p+1023L;
    // The limit itself is included because a tie rounds to even, which here is infinity. Values
    // between the largest double and the limit round down to that double.
    if (std::fabs(value) >= kDoubleOverflow) ThrowOverflow();
    return static_cast<double>(value);
}

}  // namespace quorvel
