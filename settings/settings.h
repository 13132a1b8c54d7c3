#pragma once

#include <cstdint>
#include <string>

#include "platform/real48.h"

namespace quorvel {

// The user's choices on which every analysis depends. Before the first load every text is
// empty, every number 0 and every boolean false.
struct Settings {
    std::string ModemLogPath;
    std::string TempFilePath;
    bool ReduceSize = false;
    std::string DialingToken;
    std::string ConnectToken;
    std::string HangupToken;
    std::string Token173;
    // The cheap period is held as texts, converted to whole numbers where it is used.
    std::string StartCheapTimeH;
    std::string StartCheapTimeM;
    std::string EndCheapTimeH;
    std::string EndCheapTimeM;
    bool CheapSaturday = false;
    bool CheapSunday = false;
    std::int32_t Effect = 0;  // free minutes at the start of every call
    double DialPrice = 0.0;
    double ExpUnitPrice = 0.0;
    double UnitPrice = 0.0;
    double DialPrice173 = 0.0;
    Real48 UnitPrice173;
    std::int32_t Effect173 = 0;  // minutes after which the *173* tariff takes effect
};

}  // namespace quorvel
