/*
 * Supplies the shared parts of the window interface: repeating lines through AppendLine, and
 * wording the default error report.
 */
#include "analysis/window_services.h"

namespace quorvel {

void WindowServices::AppendRepeatedLines(std::span<const std::string_view> lines,
                                         std::uint64_t times) {
    for (std::uint64_t round = 0; round < times; ++round) {
        for (const std::string_view line : lines) {
            AppendLine(line);
        }
    }
}

std::string DefaultErrorReportText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned, so a UTF-8 byte from 0x80 up sorts after "." even where char is
    // signed.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace quorvel
