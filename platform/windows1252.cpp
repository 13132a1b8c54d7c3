/*
 * Converts Windows-1252 bytes to UTF-8. Windows1252ToUtf8 maps each byte to a code point through
 * CodePointOf and lets AppendUtf8 encode it; WindowTextToUtf8 asks IsUtf8 first and converts just
 * the texts that fail its check. The functions share no changing state.
 */
#include "platform/windows1252.h"

#include <array>
#include <cstddef>

namespace quorvel {

namespace {

// The code points of 0x80 to 0x9F; from 0xA0 on the code page agrees with Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The range test also keeps the index inside the 32 entries: 0x80 gives U+20AC, while 0xE9 stays
// U+00E9.
char16_t CodePointOf(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t{byte};
}

// Three bytes are enough for a char16_t, and CodePointOf yields no surrogates, which would need
// pairing. U+20AC takes the last branch and becomes 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, char16_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte's length and the range its second byte must lie in, which rules out
        // overlong forms, surrogates and code points beyond U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After 0xE0, a second byte below 0xA0 would encode a code point under U+0800, which
            // fits in two bytes; after 0xED, one above 0x9F would encode a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length is tested first, so a sequence cut off by the end of the text is refused
        // before byte(i + 1) is read.
        if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string WindowTextToUtf8(std::string_view text) {
    // The choice holds for the whole text: a lone 0xE9 at its end fails IsUtf8, and then all its
    // bytes are read as Windows-1252.
    return IsUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    // This is the least the result can take; a byte from 0x80 up becomes two or three.
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        AppendUtf8(text, CodePointOf(static_cast<unsigned char>(byte)));
    }
    return text;
}

}  // namespace quorvel
