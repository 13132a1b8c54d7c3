// ParseLine and DateKey on any bytes: they must never read past the line nor let a failure out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/read_log.h"
#include "fuzz/fuzz_support.h"
#include "settings/settings_file.h"
#include "tests/support/headless_window.h"

namespace {

struct Analyser {
    Analyser() {
        quorvel::LoadSettings(window.MutableSettings(),
                              quorvel::SettingsLocation::InDirectory(
                                  quorvel::fuzz::ScratchDirectory() / "no-settings"));
        readLog.Init();
    }
    quorvel::HeadlessWindow window;
    quorvel::TReadLog readLog{window};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Analyser analyser;
    const std::string line(reinterpret_cast<const char*>(data), size);

    constexpr std::int32_t kUntouched = -12345;
    std::int32_t hour = kUntouched;
    std::int32_t minute = kUntouched;
    std::string dateText = "not yet";
    analyser.window.ClearLines();
    analyser.readLog.ParseLine(line, hour, minute, dateText);

    // The date text is the first ten characters; a shorter line may be completed with blanks.
    if (line.size() >= 10 ? dateText != line.substr(0, 10) : dateText.size() > 10) {
        quorvel::fuzz::Fail("the date text is not the line's first ten characters");
    }
    // The minute is read only when the hour was.
    if (hour == kUntouched && minute != kUntouched) {
        quorvel::fuzz::Fail("the minute was set although the hour failed");
    }
    if (analyser.window.Lines().size() > 2) {
        quorvel::fuzz::Fail("more than a date and a time error line for one line");
    }

    // Characters 7 to 10, 1 to 2 and 4 to 5, as far as the text reaches.
    const auto part = [&line](std::size_t from, std::size_t count) {
        return from < line.size() ? line.substr(from, count) : std::string();
    };
    if (quorvel::DateKey(line) != part(6, 4) + part(0, 2) + part(3, 2)) {
        quorvel::fuzz::Fail("the date key is not year, month and day of the text");
    }
    return 0;
}
