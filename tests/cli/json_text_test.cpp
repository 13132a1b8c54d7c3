/*
 * Compares what the two append functions for JSON write with expected literals. The output string
 * already holds a character before each call, so a function that replaced the string instead of
 * adding to it would fail.
 */
#include "cli/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace quorvel {
namespace {

std::string JsonString(std::string_view text) {
    std::string out = "[";
    AppendJsonString(out, text);
    return out;
}

TEST(JsonTextTest, StringsAreEscapedAsTheDocumentsDumpEscapesThem) {
    using namespace std::string_literals;
    // The text with a NUL needs the s suffix, as a plain literal would end at the NUL. In the last
    // two cases a stray byte becomes one U+FFFD with the '-' after it kept, and a sequence cut
    // short after two bytes becomes a single U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"03-05-1998", "\"03-05-1998\""},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\log", R"("C:\\log")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"a\0b"s, R"("a\u0000b")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f~ ", "\"\x7f~ \""},
        // UTF-8 passes on as it is; what is no UTF-8 becomes U+FFFD.
        {"\u20ac\u00e4-\u009d", "\"\u20ac\u00e4-\u009d\""},
        {"\xe4-1998", "\"\ufffd-1998\""},
        {"\xe2\x82", "\"\ufffd\""},
    };
    for (const auto& [text, json] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(JsonString(text), "[" + json);
    }
}

TEST(JsonTextTest, IntegersAreWrittenInFull) {
    // The minimum is its own case because its magnitude does not fit in an int64_t, so negating it
    // first would overflow.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0"},
        {-5, "-5"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& [number, text] : cases) {
        std::string out = ":";
        AppendJsonInteger(out, number);
        EXPECT_EQ(out, ":" + text);
    }
}

}  // namespace
}  // namespace quorvel
