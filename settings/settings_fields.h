#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/real48.h"
#include "settings/settings.h"

namespace quorvel {

// One Setting in the settings file: its section and key, the field it fills, whose type says
// how the value is read and written, and the text it takes when the key is missing.
//   text          as it stands
//   boolean       as a whole number, "1" or "0"; any number but 0 is true
//   whole number  in decimal; "0x" at the start reads as "$"
//   price         in the settings number format; Real48 for the 6-byte float
struct SettingField {
    using Member = std::variant<std::string Settings::*, bool Settings::*, std::int32_t Settings::*,
                                double Settings::*, Real48 Settings::*>;

    std::string_view section;
    std::string_view key;
    Member member;
    std::string_view defaultText;
    // The default is a file name in the settings directory rather than the text itself.
    bool defaultInSettingsDirectory = false;
};

inline constexpr SettingField kModemLogPathField{"FILES", "MODEMLOG", &Settings::ModemLogPath,
                                                 "modemlog.txt", true};
inline constexpr SettingField kTempFilePathField{"FILES", "TEMPFILE", &Settings::TempFilePath,
                                                 "tempfile.txt", true};
inline constexpr SettingField kReduceSizeField{"FILES", "REDUCESIZE", &Settings::ReduceSize, "1"};
inline constexpr SettingField kDialingTokenField{"LOG TOKENS", "DIALING", &Settings::DialingToken,
                                                 "Dialing"};
inline constexpr SettingField kConnectTokenField{"LOG TOKENS", "CONNECT", &Settings::ConnectToken,
                                                 "Connection established"};
inline constexpr SettingField kHangupTokenField{"LOG TOKENS", "HANGUP", &Settings::HangupToken,
                                                "Hanging up the modem."};
inline constexpr SettingField kToken173Field{"LOG TOKENS", "_173", &Settings::Token173,
                                             "Send: ATDT*###*(##)######"};
inline constexpr SettingField kStartCheapTimeHField{"PERIODS", "STARTCHEAPTIMEH",
                                                    &Settings::StartCheapTimeH, "19"};
inline constexpr SettingField kStartCheapTimeMField{"PERIODS", "STARTCHEAPTIMEM",
                                                    &Settings::StartCheapTimeM, "30"};
inline constexpr SettingField kEndCheapTimeHField{"PERIODS", "ENDCHEAPTIMEH",
                                                  &Settings::EndCheapTimeH, "08"};
inline constexpr SettingField kEndCheapTimeMField{"PERIODS", "ENDCHEAPTIMEM",
                                                  &Settings::EndCheapTimeM, "00"};
inline constexpr SettingField kCheapSaturdayField{"PERIODS", "CHEAPSATURDAY",
                                                  &Settings::CheapSaturday, "0"};
inline constexpr SettingField kCheapSundayField{"PERIODS", "CHEAPSUNDAY", &Settings::CheapSunday,
                                                "1"};
inline constexpr SettingField kEffectField{"PERIODS", "EFFECT", &Settings::Effect, "0"};
inline constexpr SettingField kEffect173Field{"PERIODS", "173EFFECT", &Settings::Effect173, "30"};
inline constexpr SettingField kDialPriceField{"PRICES", "DIALPRICE", &Settings::DialPrice, "0,125"};
inline constexpr SettingField kExpUnitPriceField{"PRICES", "EXPUNITPRICE", &Settings::ExpUnitPrice,
                                                 "0,32"};
inline constexpr SettingField kUnitPriceField{"PRICES", "UNITPRICE", &Settings::UnitPrice, "0,16"};
inline constexpr SettingField kDialPrice173Field{"PRICES", "_173DIALP", &Settings::DialPrice173,
                                                 "1,5"};
inline constexpr SettingField kUnitPrice173Field{"PRICES", "_173UNITP", &Settings::UnitPrice173,
                                                 "0,08"};

// The order in which the keys are read. A price that does not convert ends the load, so the
// prices come last.
inline constexpr std::array<const SettingField*, 20> kLoadingOrder{
    &kModemLogPathField,    &kTempFilePathField,  &kReduceSizeField,    &kDialingTokenField,
    &kConnectTokenField,    &kHangupTokenField,   &kToken173Field,      &kStartCheapTimeHField,
    &kStartCheapTimeMField, &kEndCheapTimeHField, &kEndCheapTimeMField, &kCheapSundayField,
    &kCheapSaturdayField,   &kEffectField,        &kEffect173Field,     &kDialPriceField,
    &kExpUnitPriceField,    &kUnitPriceField,     &kDialPrice173Field,  &kUnitPrice173Field};

// The order in which the keys are written, which is the order of a file the first save creates:
// unlike the reading, Saturday before Sunday and 173EFFECT before EFFECT.
inline constexpr std::array<const SettingField*, 20> kSavingOrder{
    &kModemLogPathField,    &kTempFilePathField,  &kReduceSizeField,    &kDialingTokenField,
    &kConnectTokenField,    &kHangupTokenField,   &kToken173Field,      &kStartCheapTimeHField,
    &kStartCheapTimeMField, &kEndCheapTimeHField, &kEndCheapTimeMField, &kCheapSaturdayField,
    &kCheapSundayField,     &kEffect173Field,     &kEffectField,        &kDialPriceField,
    &kExpUnitPriceField,    &kUnitPriceField,     &kDialPrice173Field,  &kUnitPrice173Field};

constexpr bool SameFields(const std::array<const SettingField*, 20>& one,
                          const std::array<const SettingField*, 20>& other) {
    for (const SettingField* field : one) {
        int times = 0;
        for (const SettingField* candidate : other) {
            times += candidate->key == field->key ? 1 : 0;
        }
        if (times != 1) {
            return false;
        }
    }
    return true;
}
static_assert(SameFields(kLoadingOrder, kSavingOrder) && SameFields(kSavingOrder, kLoadingOrder),
              "both orders hold each of the twenty keys once");

}  // namespace quorvel
