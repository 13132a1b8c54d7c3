#include "settings/summary_settings.h"

#include <string>

#include "platform/failure.h"
#include "platform/integer_conversion.h"
#include "platform/profile_file.h"
#include "platform/settings_directory.h"

namespace quorvel {
namespace {

constexpr std::string_view kSection = "SUMMARY";
constexpr std::string_view kMonthStartKey = "MONTHSTART";

}  // namespace

int LoadMonthStart(const SettingsLocation& location, const FileFaults& faults) {
    const std::optional<std::int32_t> day =
        TryStrToInt(ReadProfileString(location.file, kSection, kMonthStartKey, "", faults));
    if (!day || *day < kFirstMonthStart || *day > kLastMonthStart) {
        return kFirstMonthStart;
    }
    return *day;
}

void SaveMonthStart(int day, const SettingsLocation& location, const FileFaults& faults) {
    const bool folder =
        !location.file.has_parent_path() || CreateSettingsDirectory(location.file.parent_path());
    if (!folder ||
        !WriteProfileString(location.file, kSection, kMonthStartKey, std::to_string(day), faults)) {
        throw Failure("Unable to write to " + location.file.filename().string());
    }
}

}  // namespace quorvel
