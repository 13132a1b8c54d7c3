#include "cli/json_text.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace quorvel {

void AppendJsonString(std::string& out, std::string_view text) {
    // Nearly every text is a date, a time or an amount: printable ASCII that needs no escape.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendJsonInteger(std::string& out, std::int64_t number) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end.ptr);
}

}  // namespace quorvel
