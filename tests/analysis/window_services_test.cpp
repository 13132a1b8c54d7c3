/*
 * Compares error messages with the text DefaultErrorReportText makes of them. The last byte
 * decides: '/' (0x2F) sorts after '.' (0x2E) and gains a full stop, a comma (0x2C) or a blank
 * (0x20) does not, and the umlaut's 0xA4 counts as an unsigned value.
 */
#include "analysis/window_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(WindowServicesTest, DefaultReportAppendsAFullStopAfterCharactersThatSortAfterIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"No space left on device", "No space left on device."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Code 42", "Code 42."},
        {"Done.", "Done."},
        {"ends in a blank ", "ends in a blank "},
        {"comma,", "comma,"},
        {"slash/", "slash/."},
        {"umlaut \xC3\xA4", "umlaut \xC3\xA4."},
    };
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(DefaultErrorReportText(message), shown) << message;
    }
}

}  // namespace
}  // namespace quorvel
