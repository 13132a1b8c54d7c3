#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The modem log's text, which its Windows driver writes in the Windows-1252 code page, as
// UTF-8. Every byte becomes one character, so nothing is lost: the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace quorvel
