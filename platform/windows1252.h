#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The modem log's text, which its Windows driver writes in the Windows-1252 code page, as
// UTF-8. Every byte becomes one character, so nothing is lost: the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number.
std::string Windows1252ToUtf8(std::string_view bytes);

// A text the window shows, which may mix the log's text with the locale's: kept when it is
// UTF-8 already (as the window takes it), otherwise read as Windows-1252.
std::string WindowTextToUtf8(std::string_view text);

}  // namespace quorvel
