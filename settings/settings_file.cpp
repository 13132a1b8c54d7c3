/*
 * Moves the settings between a Settings object and a profile file, driven by a table of fields
 * instead of code for each key. A field carries its section, key, default text and a pointer to
 * its Settings member, and the type of that pointer picks the conversion in both directions.
 * Loading looks the keys up in content read beforehand; the defaults go through the same
 * assignment with a reader that only hands back fallbacks. Saving follows its own field order and
 * writes the file key by key.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "platform/decimal_conversion.h"
#include "platform/failure.h"
#include "platform/integer_conversion.h"
#include "platform/number_format.h"
#include "platform/profile_file.h"
#include "platform/settings_directory.h"
#include "settings/settings_fields.h"

namespace quorvel {

namespace {

// Inherits the call operator of each lambda, so that std::visit picks one by the member pointer's
// type. A kind of field without a lambda here fails to compile.
template <class... Kinds>
struct Overloaded : Kinds... {
    using Kinds::operator()...;
};
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;  // clang 14 does not deduce it by itself

// A whole number as the settings file holds it: after "0x" or "0X" has become "$".
std::optional<std::int32_t> ReadWholeNumber(std::string value) {
    // "0x1F" becomes "$1F", while a bare "0x" has no digits to keep and goes to the conversion
    // unchanged.
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        value.replace(0, 2, "$");
    }
    return TryStrToInt(value);
}

std::string DefaultText(const SettingField& field, const std::filesystem::path& directory) {
    if (field.defaultInSettingsDirectory) {
        return (directory / field.defaultText).string();
    }
    return std::string(field.defaultText);
}

// Assigns every field in the loading order, each as soon as its text is read. `read` gives the
// text of a field's key, or `fallback` when the key is missing. A boolean or whole number that
// does not convert takes its default without a message; a price that does not convert throws
// the conversion's Failure.
template <class Read>
void AssignFields(Settings& settings, const std::filesystem::path& directory, const Read& read) {
    for (const SettingField* field : kLoadingOrder) {
        const auto wholeNumber = [&] {
            // The default is converted on each call, even when the key's own text is good, and is
            // dereferenced unchecked: the default text of a boolean or whole number field must
            // itself convert. It does not pass through the "0x" rewriting.
            return ReadWholeNumber(read(*field, "")).value_or(*TryStrToInt(field->defaultText));
        };
        // Here the default is the fallback text, so it replaces a missing key only, not a text
        // that fails to convert.
        const auto price = [&] { return read(*field, field->defaultText); };
        std::visit(Overloaded{
                       [&](std::string Settings::*text) {
                           settings.*text = read(*field, DefaultText(*field, directory));
                       },
                       [&](bool Settings::*boolean) { settings.*boolean = wholeNumber() != 0; },
                       [&](std::int32_t Settings::*number) { settings.*number = wholeNumber(); },
                       [&](double Settings::*real) { settings.*real = StrToFloat(price()); },
                       [&](Real48 Settings::*real48) {
                           settings.*real48 = Real48::FromExtended(StrToExtended(price()));
                       },
                   },
                   field->member);
    }
}

// The inverse of AssignFields. Whole numbers come out in decimal, so a key read as "0x10" is saved
// as 16, and a boolean read from any non-zero number is saved as 1.
std::string ValueText(const Settings& settings, const SettingField& field) {
    return std::visit(
        Overloaded{
            [&](std::string Settings::*text) { return settings.*text; },
            [&](bool Settings::*boolean) { return std::string(settings.*boolean ? "1" : "0"); },
            [&](std::int32_t Settings::*number) { return std::to_string(settings.*number); },
            [&](double Settings::*real) { return FormatSettingsNumber(settings.*real); },
            [&](Real48 Settings::*real48) {
                return FormatSettingsNumber((settings.*real48).Value());
            },
        },
        field.member);
}

Failure RefusedWrite(const std::filesystem::path& file) {
    return Failure("Unable to write to " + file.filename().string());
}

}  // namespace

SettingsLocation SettingsLocation::InDirectory(std::filesystem::path directory) {
    // The file path is built before `directory` is moved from; the other way round it would start
    // from a moved-from path.
    std::filesystem::path file = directory / kSettingsFileName;
    return {std::move(directory), std::move(file)};
}

SettingsLocation SettingsLocation::Default() { return InDirectory(SettingsDirectory()); }

void LoadSettings(Settings& settings, const SettingsLocation& location, const FileFaults& faults) {
    // The file is read once, for all keys.
    const std::optional<std::string> content = ReadProfileFile(location.file, faults);
    AssignFields(settings, location.directory,
                 [&](const SettingField& field, std::string_view fallback) {
                     return ProfileValueOr(content, field.section, field.key, fallback);
                 });
}

bool HoldsSettings(const std::filesystem::path& file, const FileFaults& faults) {
    const std::optional<std::string> content = ReadProfileFile(file, faults);
    // The test of `content` comes first because the lambda dereferences it. One matching section
    // header is enough; its keys are not looked at.
    return content &&
           std::any_of(kLoadingOrder.begin(), kLoadingOrder.end(), [&](const SettingField* field) {
               return HasProfileSection(*content, field->section);
           });
}

Settings DefaultSettings(const std::filesystem::path& directory) {
    Settings settings;
    AssignFields(settings, directory, [](const SettingField&, std::string_view fallback) {
        return std::string(fallback);
    });
    return settings;
}

void SaveSettings(const Settings& settings, const SettingsLocation& location,
                  const FileFaults& faults) {
    // A bare file name has no parent path, so there is no directory to create.
    if (location.file.has_parent_path() && !CreateSettingsDirectory(location.file.parent_path())) {
        throw RefusedWrite(location.file);
    }
    // A field must stand in this list as well as in kLoadingOrder to survive a save and a load.
    for (const SettingField* field : kSavingOrder) {
        if (!WriteProfileString(location.file, field->section, field->key,
                                ValueText(settings, *field), faults)) {
            throw RefusedWrite(location.file);
        }
    }
}

std::string FormatSettingsNumber(long double value) { return FormatGeneral(value, 8); }

}  // namespace quorvel
