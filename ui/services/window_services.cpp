/*
 * Ends an error text with a full stop when its last byte sorts above '.'; empty text stays empty.
 */
#include "ui/services/window_services.h"

namespace quorvel {

std::string DefaultErrorReportText(std::string_view message) {
    std::string text(message);
    // The unsigned cast makes a non-ASCII last byte count as above '.', even where char is signed.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

}  // namespace quorvel
