#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// Pieces of a JSON text, appended exactly as nlohmann's dump writes the same values, so that a
// record can be written member by member without building a document for it.

// The text as a JSON string: quoted and escaped, UTF-8 passed on, and what is no UTF-8 as
// U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

void AppendJsonInteger(std::string& out, std::int64_t number);

}  // namespace quorvel
