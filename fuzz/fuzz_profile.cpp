// The profile file on any bytes: reading never fails, and writing one key gives that key back
// while every other key reads as before. Input: a value text, ended by a backslash and one more
// character, then the file's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/profile_file.h"

namespace {

constexpr std::size_t kLongestValue = 1023;
constexpr std::string_view kDefault = "<missing>";

struct Key {
    std::string_view section;
    std::string_view key;
};

// The program's own names in odd case, a name of another program, and a section's own name.
constexpr std::array<Key, 7> kKeys = {{{"FILES", "MODEMLOG"},
                                       {"files", "ReduceSize"},
                                       {"LOG TOKENS", "_173"},
                                       {"PERIODS", "173EFFECT"},
                                       {"PRICES", "DIALPRICE"},
                                       {"Other", "Key"},
                                       {"PRICES", "PRICES"}}};

// A value that a read gives back unchanged: no line break, no blank at either end, not
// enclosed in quotation marks, not too long.
bool SurvivesRoundTrip(std::string_view value) {
    if (value.size() > kLongestValue ||
        value.find_first_of(std::string_view("\r\n\x1a\0", 4)) != std::string_view::npos) {
        return false;
    }
    constexpr std::string_view kBlanks = " \t\v\f";
    if (!value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                           kBlanks.find(value.back()) != std::string_view::npos)) {
        return false;
    }
    return !(value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fuzz = quorvel::fuzz;
    FuzzedDataProvider input(data, size);
    const std::string value = input.ConsumeRandomLengthString(kLongestValue + 8);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const auto file = fuzz::ScratchDirectory() / "quorvel.ini";
    fuzz::WriteBytes(file, bytes);

    std::array<std::string, kKeys.size()> before;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        before[i] = quorvel::ReadProfileString(file, kKeys[i].section, kKeys[i].key, kDefault);
        if (before[i].size() > kLongestValue) {
            fuzz::Fail("a value longer than 1,023 characters");
        }
    }
    if (fuzz::ReadBytes(file) != bytes) {
        fuzz::Fail("reading changed the file");
    }
    if (!SurvivesRoundTrip(value)) {
        return 0;
    }

    const Key written = kKeys[value.size() % kKeys.size()];
    if (!quorvel::WriteProfileString(file, written.section, written.key, value)) {
        fuzz::Fail("a write into a scratch directory was refused");
    }
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const std::string after =
            quorvel::ReadProfileString(file, kKeys[i].section, kKeys[i].key, kDefault);
        const bool same = kKeys[i].section == written.section && kKeys[i].key == written.key;
        if (same && after != value) {
            fuzz::Fail("the written value does not read back");
        }
        if (!same && after != before[i]) {
            fuzz::Fail("writing one key changed another");
        }
    }
    return 0;
}
