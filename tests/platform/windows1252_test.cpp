/*
 * Checks two conversions to UTF-8: one reads each byte as a Windows-1252 character, the other
 * keeps text that is valid UTF-8 and falls back to the first reading otherwise. The single-byte
 * test runs all 256 values through DecodeOne, a small strict decoder, so its expectations are code
 * points and not a second table of UTF-8 bytes.
 */
#include "platform/windows1252.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace quorvel {
namespace {

// The code point a single UTF-8 character stands for; -1 for anything else.
long DecodeOne(const std::string& text) {
    // Plain char may be signed, and a byte from 0x80 up would then compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    if (text.size() == 1 && byte(0) < 0x80) return byte(0);
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2. For
    // example, C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    if (text.size() == 2 && byte(0) >= 0xC2 && byte(0) < 0xE0 && continuation(1)) {
        return long(byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    }
    if (text.size() == 3 && (byte(0) & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Four-byte forms are not decoded, as every
        // expected code point is below 0x10000.
        const long codePoint =
            long(byte(0) & 0x0F) << 12 | long(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        return codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF) ? codePoint : -1;
    }
    return -1;
}

TEST(Windows1252ToUtf8, GivesEveryByteItsOwnCharacter) {
    // 0x80 to 0x9F as the code page defines them, the undefined five as C1 controls.
    const long kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                            0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::set<std::string> characters;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string character = Windows1252ToUtf8(std::string(1, static_cast<char>(byte)));
        const long expected = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
        EXPECT_EQ(DecodeOne(character), expected) << "byte " << byte;
        characters.insert(character);
    }
    // A set drops duplicates, so 256 entries mean that no two bytes share a character.
    EXPECT_EQ(characters.size(), 256u);
}

TEST(Windows1252ToUtf8, ConvertsTextByteByByte) {
    EXPECT_EQ(Windows1252ToUtf8(""), "");
    EXPECT_EQ(Windows1252ToUtf8("03-15-1998"), "03-15-1998");
    EXPECT_EQ(Windows1252ToUtf8("\x80 f\xfcr M\xe4rz\x9d."), "€ für März\u009d.");
    // The explicit lengths keep the NUL from ending the text. Four bytes become six because the
    // dash takes three in UTF-8.
    EXPECT_EQ(Windows1252ToUtf8(std::string("a\0\x96z", 4)), std::string("a\0–z", 6));
    // Text that happens to be UTF-8 already is still read as the code page.
    EXPECT_EQ(Windows1252ToUtf8("\xc3\xa9"), "Ã©");
}

TEST(WindowTextToUtf8, KeepsUtf8AndReadsAnythingElseAsTheCodePage) {
    // F4 8F BF BF is U+10FFFF, the last code point, and stays; F4 90 80 80 is one past it and
    // becomes four characters.
    const std::pair<std::string, std::string> cases[] = {
        {"From 03-01-1998 to 03-31-1998", "From 03-01-1998 to 03-31-1998"},
        {"Avg. cost pr. week....: 1,50 €", "Avg. cost pr. week....: 1,50 €"},
        {"\xf0\x9f\x93\x9e \xf4\x8f\xbf\xbf", "\xf0\x9f\x93\x9e \xf4\x8f\xbf\xbf"},
        {"From \x80\xe4-01-1998", "From €ä-01-1998"},
        // Overlong forms, surrogates, beyond U+10FFFF, cut short, stray continuations.
        {"\xc0\xaf", "À¯"},
        {"\xed\xa0\x80", "í\u00a0€"},
        {"\xf4\x90\x80\x80", "ô\u0090€€"},
        {"\xe2\x82", "â‚"},
        {"\xa9", "©"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(WindowTextToUtf8(text), expected) << text;
}

}  // namespace
}  // namespace quorvel
