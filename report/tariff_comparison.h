#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/read_log.h"
#include "platform/regional_settings.h"
#include "settings/settings.h"

namespace quorvel {

// Copies the tariff of `tariff` into `settings`: cheap period, weekend days, free minutes, the
// prices and the *173* scheme. Paths, reduction and tokens stay those of `settings`.
void TakeTariff(Settings& settings, const Settings& tariff);

// One tariff of a comparison: its totals, or why it could not be priced.
struct TariffResult {
    std::string Name;  // the settings file's name
    std::optional<TTotals> Totals;
    std::string Message;  // when there are no totals
};

// Prices the calls From..To of the log that `inUse` names under the tariff in `file`, without
// writing any file of the user's: the log is not reduced, no settings file is written, and the
// token lines go to `scratchTempFile`, which the caller keeps private and removes. A file that
// cannot be read or does not convert, and every message box the analysis would show, give the
// result a message instead of totals, and so does a file that holds none of the settings'
// sections.
TariffResult PriceTariffOf(const std::filesystem::path& file, const Settings& inUse,
                           std::string_view From, std::string_view To,
                           const std::filesystem::path& scratchTempFile,
                           const RegionalSettings& regional);

// The sum of a result's two totals.
std::optional<long double> TotalOf(const TariffResult& result);

// Whether `result` has the lowest total of all the priced `results` (ties mark each).
bool IsCheapest(const TariffResult& result, const std::vector<TariffResult>& results);

// The comparison, the tariff in use first: name, dials, connects, minutes price, dial price,
// total, the difference to the first row, and "cheapest" on the cheapest; a result without
// totals shows its message instead. As aligned text with the window's money, or as CSV with
// cents and stored values.
void WriteComparisonText(std::ostream& out, const std::vector<TariffResult>& results,
                         const RegionalSettings& regional);
void WriteComparisonCsv(std::ostream& out, const std::vector<TariffResult>& results);

}  // namespace quorvel
