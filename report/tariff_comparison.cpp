/*
 * Prices one log under several settings files and sets the results side by side. PriceTariffOf
 * puts a file's tariff into a copy of the settings in use, runs the analysis against a window that
 * displays nothing, and returns either totals or a message. TotalOf yields no value for a result
 * without totals, and IsCheapest and both writers rely on that to pass over it. The first result
 * is the base of the differences, so the order of the results matters to the writers.
 */
#include "report/tariff_comparison.h"

#include <algorithm>

#include "analysis/window_services.h"
#include "platform/failure.h"
#include "platform/number_format.h"
#include "platform/private_directory.h"
#include "report/csv_writer.h"
#include "report/record_texts.h"
#include "report/text_table.h"
#include "settings/settings_file.h"

namespace quorvel {

namespace {

// A list that stays empty: a comparison takes its range from the report's run.
class EmptyDateList : public DateList {
public:
    void Clear() override {}
    int Count() const override { return 0; }
    std::string Text(int) const override { return ""; }
    // Entries are dropped, so Count stays 0 and no position is ever selected, whatever the run
    // adds.
    void Append(std::string_view) override {}
    void Select(int) override {}
    int SelectedPosition() const override { return -1; }
};

// The window of one tariff's run: shows nothing and keeps the first message box.
class TariffWindow : public WindowServices {
public:
    // Keeps references to both arguments, which have to outlive the window.
    TariffWindow(const Settings& settings, const RegionalSettings& regional)
        : settings_(settings), regional_(regional) {}

    const Settings& CurrentSettings() const override { return settings_; }
    const RegionalSettings& Regional() const override { return regional_; }
    void AppendLine(std::string_view) override {}
    void ClearLines() override {}
    bool IsExtInfoChecked() const override { return false; }
    void SetExtInfoEnabled(bool) override {}
    void SetTotalText(TotalField, std::string_view) override {}
    DateList& FromList() override { return from_; }
    DateList& ToList() override { return to_; }
    void ShowPage(int) override {}
    void FocusPathField(PathField) override {}
    void SetHourglass(bool) override {}
    void ShowError(std::string_view text, int) override { Keep(text); }
    // Failures get the wording of the default error report, while ShowError texts are kept as they
    // come.
    void ReportFailure(std::string_view message) override { Keep(DefaultErrorReportText(message)); }

    // Empty as long as nothing was reported, which is how PriceTariffOf tells a successful run.
    const std::optional<std::string>& FirstMessage() const { return firstMessage_; }

private:
    // Later messages are ignored, so the one kept is the earliest. The text is copied because the
    // view need not outlast the call.
    void Keep(std::string_view text) {
        if (!firstMessage_) {
            firstMessage_ = std::string(text);
        }
    }

    // A reference, not a copy: PriceTariffOf creates the window before it fills in the tariff, and
    // the run has to see the filled-in values.
    const Settings& settings_;
    const RegionalSettings& regional_;
    EmptyDateList from_;
    EmptyDateList to_;
    std::optional<std::string> firstMessage_;
};

// The last column has no heading and holds the "cheapest" mark.
std::vector<std::string> Heading() {
    return {"Tariff",     "Dials", "Connects",   "Minutes price",
            "Dial price", "Total", "Difference", ""};
}

}  // namespace

// The list has to name every tariff field of Settings. One left out would keep the value of the
// settings in use, and the comparison would price each file with it without any message.
void TakeTariff(Settings& settings, const Settings& tariff) {
    settings.StartCheapTimeH = tariff.StartCheapTimeH;
    settings.StartCheapTimeM = tariff.StartCheapTimeM;
    settings.EndCheapTimeH = tariff.EndCheapTimeH;
    settings.EndCheapTimeM = tariff.EndCheapTimeM;
    settings.CheapSaturday = tariff.CheapSaturday;
    settings.CheapSunday = tariff.CheapSunday;
    settings.Effect = tariff.Effect;
    settings.DialPrice = tariff.DialPrice;
    settings.ExpUnitPrice = tariff.ExpUnitPrice;
    settings.UnitPrice = tariff.UnitPrice;
    settings.DialPrice173 = tariff.DialPrice173;
    settings.UnitPrice173 = tariff.UnitPrice173;
    settings.Effect173 = tariff.Effect173;
}

// Works on a copy of `inUse`, so the caller's settings stay as they are. Failures of type Failure
// become the result's message; other exceptions reach the caller.
TariffResult PriceTariffOf(const std::filesystem::path& file, const Settings& inUse,
                           std::string_view From, std::string_view To,
                           const std::filesystem::path& scratchTempFile,
                           const RegionalSettings& regional) {
    TariffResult result;
    result.Name = file.filename().string();
    // Asked first, so that an unreadable file is reported with its cause and not as one without
    // settings.
    if (const std::optional<std::string> failure = ReadFailureOf(file)) {
        result.Message = "Could not read " + file.string() + ": " + *failure;
        return result;
    }
    Settings settings = inUse;
    // This and the scratch path override whatever the settings in use say. TakeTariff touches
    // neither field, so both still hold when the analysis runs.
    settings.ReduceSize = false;
    settings.TempFilePath = scratchTempFile.string();
    TariffWindow window(settings, regional);
    try {
        // Any other file would load as the default tariff and be priced as one.
        if (!HoldsSettings(file)) {
            result.Message = file.string() + " holds no Quorvel settings";
            return result;
        }
        // Loaded into an object of its own, so that the file's paths and tokens do not replace
        // those in use; only the tariff is carried over.
        Settings tariff;
        LoadSettings(tariff, {file.parent_path(), file});
        TakeTariff(settings, tariff);
        TReadLog readLog(window);
        readLog.Init();
        readLog.Analyse(From, To);
        // The analysis can report a problem through the window and still return normally. Its
        // totals are then left out, so a result never has both totals and a message.
        if (!window.FirstMessage()) {
            result.Totals = readLog.Totals;
        }
    } catch (const Failure& failure) {
        // Goes through Keep like any other message: if the run has already reported something,
        // that earlier text stands.
        window.ReportFailure(failure.what());
    }
    // Both ways of failing, a message from the run and a caught Failure, end here.
    if (window.FirstMessage()) {
        result.Message = *window.FirstMessage();
    }
    return result;
}

// No totals give no value instead of 0, which would make a tariff that failed look like the
// cheapest.
std::optional<long double> TotalOf(const TariffResult& result) {
    if (!result.Totals) {
        return std::nullopt;
    }
    return result.Totals->DialTotal.Value() + result.Totals->MinutesTotal.Value();
}

// Totals are compared as held, not as printed, so two that look alike after formatting may still
// differ. With totals of 12, none and 9.5 only the third is marked: the second is skipped as a
// rival and cannot win itself. `result` may be among `results`, since no total is less than
// itself.
bool IsCheapest(const TariffResult& result, const std::vector<TariffResult>& results) {
    const std::optional<long double> total = TotalOf(result);
    return total && std::none_of(results.begin(), results.end(), [&](const TariffResult& other) {
               const std::optional<long double> otherTotal = TotalOf(other);
               return otherTotal && *otherTotal < *total;
           });
}

void WriteComparisonText(std::ostream& out, const std::vector<TariffResult>& results,
                         const RegionalSettings& regional) {
    std::vector<std::vector<std::string>> table = {Heading()};
    // Only the first result can be the base. If it has no totals, every difference stays blank;
    // the next priced result does not take its place.
    const std::optional<long double> base = results.empty() ? std::nullopt : TotalOf(results[0]);
    for (const TariffResult& result : results) {
        const std::optional<long double> total = TotalOf(result);
        if (!total) {
            // Two cells make a row shorter than the heading, which the table writes as a note, so
            // a long message widens no column.
            table.push_back({result.Name, result.Message});
            continue;
        }
        const TTotals& totals = *result.Totals;
        // The difference is this total minus the base: with a base of 10 a total of 8.5 gives
        // -1.5, so cheaper tariffs are negative and the first row shows zero.
        table.push_back({result.Name, std::to_string(totals.Dials), std::to_string(totals.Connects),
                         FormatCurrency(totals.MinutesTotal.Value(), regional),
                         FormatCurrency(totals.DialTotal.Value(), regional),
                         FormatCurrency(*total, regional),
                         base ? FormatCurrency(*total - *base, regional) : "",
                         IsCheapest(result, results) ? "cheapest" : ""});
    }
    WriteAlignedTable(out, table);
}

void WriteComparisonCsv(std::ostream& out, const std::vector<TariffResult>& results) {
    CsvWriter csv(out);
    csv.Row({"tariff", "dials", "connects", "minutes_price", "minutes_price_value", "dial_price",
             "dial_price_value", "total", "total_value", "difference", "difference_value",
             "cheapest", "message"});
    const std::optional<long double> base = results.empty() ? std::nullopt : TotalOf(results[0]);
    for (const TariffResult& result : results) {
        const std::optional<long double> total = TotalOf(result);
        if (!total) {
            // The blanks keep the message in the last column, so each row has as many fields as
            // the header.
            csv.Row({result.Name, "", "", "", "", "", "", "", "", "", "", "", result.Message});
            continue;
        }
        const TTotals& totals = *result.Totals;
        // Both stay empty without a base, which keeps an unknown difference apart from one of
        // zero.
        std::string differenceCents;
        std::string differenceValue;
        if (base) {
            differenceCents = CentsText(*total - *base);
            differenceValue = StoredValueText(*total - *base);
        }
        // For a priced tariff the "cheapest" field is 1 or 0, and the message is blank.
        csv.Row({result.Name, std::to_string(totals.Dials), std::to_string(totals.Connects),
                 CentsText(totals.MinutesTotal.Value()),
                 StoredValueText(totals.MinutesTotal.Value()), CentsText(totals.DialTotal.Value()),
                 StoredValueText(totals.DialTotal.Value()), CentsText(*total),
                 StoredValueText(*total), differenceCents, differenceValue,
                 IsCheapest(result, results) ? "1" : "0", ""});
    }
}

}  // namespace quorvel
