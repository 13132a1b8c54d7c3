/*
 * Moves the Settings between memory and a profile file of sections and keys. LoadSettings reads
 * the file once through a SettingsReader and gives each absent key its default. SaveSettings hands
 * the keys one at a time to a SettingsWriter, which throws a Failure at the first refused write.
 * Neither is all or nothing: when one stops midway, the fields already loaded or the keys already
 * written stay as they are.
 */
#include "ui/services/settings_file.h"

#include <optional>
#include <string>
#include <system_error>

#include "platform/decimal_conversion.h"
#include "platform/failure.h"
#include "platform/integer_conversion.h"
#include "platform/number_format.h"
#include "platform/profile_file.h"
#include "platform/settings_directory.h"

namespace quorvel {

namespace {

// Lookups go to the content kept from the constructor, so one load sees a single state of the file
// even if it changes meanwhile.
class SettingsReader {
public:
    // The file is read once, here.
    SettingsReader(const std::filesystem::path& file, const FileFaults& faults)
        : content_(ReadProfileFile(file, faults)) {}

    std::string Text(std::string_view section, std::string_view key,
                     std::string_view defaultValue) const {
        return ProfileValueOr(content_, section, key, defaultValue);
    }

    // A value that does not convert gives the default, without a message.
    std::int32_t Integer(std::string_view section, std::string_view key,
                         std::int32_t defaultValue) const {
        // The empty default lets an absent key and an unreadable value end in the same fallback
        // below.
        std::string value = Text(section, key, "");
        // Rewrites the C prefix for hexadecimal to the Pascal one: "0x1F" becomes "$1F". A bare
        // "0x" has no digits and is left alone, and so is a prefix behind a sign.
        if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
            value.replace(0, 2, "$");
        }
        return TryStrToInt(value).value_or(defaultValue);
    }

    bool Boolean(std::string_view section, std::string_view key, bool defaultValue) const {
        // A number other than 0 counts as true, so "2" does too. A word such as "yes" does not
        // convert and gives the default.
        return Integer(section, key, defaultValue ? 1 : 0) != 0;
    }

private:
    std::optional<std::string> content_;
};

class SettingsWriter {
public:
    SettingsWriter(const std::filesystem::path& file, const FileFaults& faults)
        : file_(file), faults_(faults) {}

    void Text(std::string_view section, std::string_view key, std::string_view value) const {
        // Turns the false result into an exception, so that SaveSettings need not check each of
        // its calls.
        if (!WriteProfileString(file_, section, key, value, faults_)) {
            throw RefusedWrite();
        }
    }
    void Integer(std::string_view section, std::string_view key, std::int32_t value) const {
        Text(section, key, std::to_string(value));
    }
    void Boolean(std::string_view section, std::string_view key, bool value) const {
        Text(section, key, value ? "1" : "0");
    }
    void Price(std::string_view section, std::string_view key, long double value) const {
        Text(section, key, FormatSettingsNumber(value));
    }

    // Builds the Failure without throwing it, because SaveSettings also throws it when the
    // directory cannot be made. The message carries the file's name without its path.
    Failure RefusedWrite() const {
        return Failure("Unable to write to " + file_.filename().string());
    }

private:
    // References, not copies: the path and the faults must outlive the writer, as the parameters
    // of SaveSettings do.
    const std::filesystem::path& file_;
    const FileFaults& faults_;
};

}  // namespace

SettingsLocation SettingsLocation::InDirectory(std::filesystem::path directory) {
    // Must come before the move below, which may leave `directory` empty.
    std::filesystem::path file = directory / kSettingsFileName;
    return {std::move(directory), std::move(file)};
}

SettingsLocation SettingsLocation::Default() { return InDirectory(SettingsDirectory()); }

void LoadSettings(Settings& settings, const SettingsLocation& location, const FileFaults& faults) {
    const SettingsReader in(location.file, faults);

    // The default paths follow the directory of the location, not the parent of its file, so the
    // two can be set apart.
    settings.ModemLogPath =
        in.Text("FILES", "MODEMLOG", (location.directory / "modemlog.txt").string());
    settings.TempFilePath =
        in.Text("FILES", "TEMPFILE", (location.directory / "tempfile.txt").string());
    settings.ReduceSize = in.Boolean("FILES", "REDUCESIZE", true);

    settings.DialingToken = in.Text("LOG TOKENS", "DIALING", "Dialing");
    settings.ConnectToken = in.Text("LOG TOKENS", "CONNECT", "Connection established");
    settings.HangupToken = in.Text("LOG TOKENS", "HANGUP", "Hanging up the modem.");
    settings.Token173 = in.Text("LOG TOKENS", "_173", "Send: ATDT*###*(##)######");

    // The times stay text, as they stand in the file, so "08" keeps its zero. Nothing is checked
    // here.
    settings.StartCheapTimeH = in.Text("PERIODS", "STARTCHEAPTIMEH", "19");
    settings.StartCheapTimeM = in.Text("PERIODS", "STARTCHEAPTIMEM", "30");
    settings.EndCheapTimeH = in.Text("PERIODS", "ENDCHEAPTIMEH", "08");
    settings.EndCheapTimeM = in.Text("PERIODS", "ENDCHEAPTIMEM", "00");
    settings.CheapSunday = in.Boolean("PERIODS", "CHEAPSUNDAY", true);
    settings.CheapSaturday = in.Boolean("PERIODS", "CHEAPSATURDAY", false);
    settings.Effect = in.Integer("PERIODS", "EFFECT", 0);
    settings.Effect173 = in.Integer("PERIODS", "173EFFECT", 30);

    // A price that does not convert ends the load here; the fields above keep their values.
    settings.DialPrice = StrToFloat(in.Text("PRICES", "DIALPRICE", "0,125"));
    // The defaults are texts with a decimal comma because they take the same conversion as the
    // values from the file.
    settings.ExpUnitPrice = StrToFloat(in.Text("PRICES", "EXPUNITPRICE", "0,32"));
    settings.UnitPrice = StrToFloat(in.Text("PRICES", "UNITPRICE", "0,16"));
    settings.DialPrice173 = StrToFloat(in.Text("PRICES", "_173DIALP", "1,5"));
    // This price alone is kept as a Real48, converted from the extended value; SaveSettings gets
    // the number back with Value().
    settings.UnitPrice173 =
        Real48::FromExtended(StrToExtended(in.Text("PRICES", "_173UNITP", "0,08")));
}

void SaveSettings(const Settings& settings, const SettingsLocation& location,
                  const FileFaults& faults) {
    const SettingsWriter out(location.file, faults);
    // A bare file name has no parent, and asking for an empty directory would report an error. One
    // that already exists is no error.
    if (location.file.has_parent_path()) {
        std::error_code error;
        // The form with an error code does not throw for a directory that cannot be made, so the
        // caller gets the same Failure as for a refused write.
        std::filesystem::create_directories(location.file.parent_path(), error);
        if (error) {
            throw out.RefusedWrite();
        }
    }

    out.Text("FILES", "MODEMLOG", settings.ModemLogPath);
    out.Text("FILES", "TEMPFILE", settings.TempFilePath);
    out.Boolean("FILES", "REDUCESIZE", settings.ReduceSize);

    out.Text("LOG TOKENS", "DIALING", settings.DialingToken);
    out.Text("LOG TOKENS", "CONNECT", settings.ConnectToken);
    out.Text("LOG TOKENS", "HANGUP", settings.HangupToken);
    out.Text("LOG TOKENS", "_173", settings.Token173);

    // Not the order of reading: Saturday before Sunday and 173EFFECT before EFFECT.
    out.Text("PERIODS", "STARTCHEAPTIMEH", settings.StartCheapTimeH);
    out.Text("PERIODS", "STARTCHEAPTIMEM", settings.StartCheapTimeM);
    out.Text("PERIODS", "ENDCHEAPTIMEH", settings.EndCheapTimeH);
    out.Text("PERIODS", "ENDCHEAPTIMEM", settings.EndCheapTimeM);
    out.Boolean("PERIODS", "CHEAPSATURDAY", settings.CheapSaturday);
    out.Boolean("PERIODS", "CHEAPSUNDAY", settings.CheapSunday);
    out.Integer("PERIODS", "173EFFECT", settings.Effect173);
    out.Integer("PERIODS", "EFFECT", settings.Effect);

    out.Price("PRICES", "DIALPRICE", settings.DialPrice);
    out.Price("PRICES", "EXPUNITPRICE", settings.ExpUnitPrice);
    out.Price("PRICES", "UNITPRICE", settings.UnitPrice);
    out.Price("PRICES", "_173DIALP", settings.DialPrice173);
    out.Price("PRICES", "_173UNITP", settings.UnitPrice173.Value());
}

// Price writes its texts with this. They must stay readable for the conversions in LoadSettings,
// or the next load would end at the first price.
std::string FormatSettingsNumber(long double value) { return FormatGeneral(value, 8); }

}  // namespace quorvel
