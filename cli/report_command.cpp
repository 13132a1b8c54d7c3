#include "cli/report_command.h"

#include <functional>
#include <optional>
#include <string_view>

#include "cli/dials_per_day.h"
#include "cli/json_report.h"
#include "cli/report_options.h"
#include "cli/report_usage.h"
#include "cli/report_window.h"
#include "platform/failure.h"
#include "platform/interruption.h"
#include "platform/private_directory.h"
#include "platform/program_version.h"
#include "report/background_records.h"
#include "report/call_csv.h"
#include "report/first_show.h"
#include "report/statistics_report.h"
#include "report/summary_table.h"
#include "report/tariff_comparison.h"
#include "report/text_table.h"
#include "report/top_calls.h"
#include "settings/settings_file.h"
#include "settings/summary_settings.h"

namespace quorvel {
namespace {

constexpr int kExitClean = 0;
constexpr int kExitMessageShown = 1;
constexpr int kExitBadArguments = 2;
// The last billing month's cost or projection is above the budget.
constexpr int kExitOverBudget = 3;
// As a shell tells a program that a signal ended: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
constexpr int kExitSignalBase = 128;

SettingsLocation LocationOf(const ReportOptions& options) {
    SettingsLocation location = SettingsLocation::Default();
    if (options.settingsFile) {
        location.file = *options.settingsFile;
    }
    return location;
}

void LoadWithOverrides(Settings& settings, const ReportOptions& options) {
    LoadSettings(settings, LocationOf(options));
    if (options.logFile) {
        settings.ModemLogPath = *options.logFile;
    }
    if (options.tempFile) {
        settings.TempFilePath = *options.tempFile;
    }
    if (options.keepLog) {
        settings.ReduceSize = false;
    }
}

void PrintField(std::ostream& out, std::string_view label, const std::string& text) {
    out << label;
    if (!text.empty()) {
        out << ' ' << text;
    }
    out << '\n';
}

void PrintTotals(const ReportWindow& window, std::ostream& out) {
    PrintField(out, "Dialprice:", window.TotalText(TotalField::DialPrice));
    PrintField(out, "Minutes price:", window.TotalText(TotalField::MinutesPrice));
    PrintField(out, "Total:", window.TotalText(TotalField::Total));
}

// A report lost on a full disk or a closed pipe must not pass for a clean run.
int Finish(std::ostream& out, std::ostream& err, int status) {
    if (!out.flush()) {
        err << "quorvel-report: the report could not be written\n";
        return kExitMessageShown;
    }
    return status;
}

// Runs the first show as the window does; `adjust` may change the settings once loaded.
FirstShowResult RunReport(ReportWindow& window, const ReportOptions& options,
                          const FileFaults& faults,
                          const std::function<void(Settings&)>& adjust = {}) {
    return RunFirstShow(
        window,
        [&] {
            LoadWithOverrides(window.MutableSettings(), options);
            if (adjust) {
                adjust(window.MutableSettings());
            }
        },
        LocationOf(options).file, options.range, faults);
}

JsonReportEnding EndingOf(const ReportWindow& window, const FirstShowResult& firstShow) {
    JsonReportEnding ending;
    ending.analysed = firstShow.completed;
    ending.from = firstShow.from;
    ending.to = firstShow.to;
    ending.readLog = firstShow.readLog.get();
    ending.fieldTexts[0] = window.TotalText(TotalField::DialPrice);
    ending.fieldTexts[1] = window.TotalText(TotalField::MinutesPrice);
    ending.fieldTexts[2] = window.TotalText(TotalField::Total);
    ending.messages = window.Messages();
    return ending;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Lets `sink` take the analysis's records, on a thread of their own unless the report shares
// the terminal with the progress line: there each record has to be out before the line is back.
// Gives where the records go.
CallRecordSink& InBackground(CallRecordSink& sink, BackgroundRecords::CountedLines counted,
                             std::optional<BackgroundRecords>& background,
                             ReportProgress progress) {
    if (progress == ReportProgress::SharedTerminal) {
        return sink;
    }
    return background.emplace(sink, counted);
}

// Once the sink has taken every record, the output is the caller's again. What the sink threw
// for the last records comes after the run; it tells as a failure in the run would have.
void FinishRecords(ReportWindow& window, std::optional<BackgroundRecords>& background) {
    if (!background) {
        return;
    }
    try {
        background->Finish();
    } catch (const Failure& failure) {
        window.ReportFailure(failure.what());
    }
}

// The call lines and totals as the window shows them, as CSV rows or as a JSON document.
int RunCallReport(const ReportOptions& options, std::ostream& out, std::ostream& err,
                  const RegionalSettings& regional, const Clock& clock, ReportProgress progress,
                  const FileFaults& faults) {
    // Only the statistics report clears the information window after its first line, so
    // without it every line can go out at once and a huge log needs no more memory than a
    // small one.
    const ReportLines lines = options.format != OutputFormat::Text ? ReportLines::Discard
                              : options.statistics                 ? ReportLines::Keep
                                                                   : ReportLines::Stream;
    ReportWindow window(regional, out, err, lines);
    window.SetExtInfoChecked(options.extended);
    window.ShowProgressOn(progress);
    // The dials per day are summed on the writer's thread too, beside the calls.
    CallSummary days(SummaryGrouping::Day);
    std::optional<CallCsvWriter> csv;
    std::optional<JsonReportWriter> json;
    std::optional<BackgroundRecords> background;
    std::optional<DialsPerDay> dialsPerDay;
    if (options.format == OutputFormat::Csv) {
        window.SetRecordSink(&InBackground(csv.emplace(out), BackgroundRecords::CountedLines::Drop,
                                           background, progress));
    } else if (options.format == OutputFormat::Json) {
        // Where the records go on a thread of their own, their text is written on another.
        json.emplace(out, window.CurrentSettings(), regional, days,
                     progress == ReportProgress::SharedTerminal
                         ? JsonReportWriter::CallsOutput::Direct
                         : JsonReportWriter::CallsOutput::Background);
        window.SetRecordSink(&InBackground(dialsPerDay.emplace(days, *json),
                                           BackgroundRecords::CountedLines::HandOn, background,
                                           progress));
    }
    FirstShowResult firstShow = RunReport(window, options, faults);
    FinishRecords(window, background);
    // Later records go to the writer directly.
    if (csv) {
        window.SetRecordSink(&*csv);
    } else if (json) {
        window.SetRecordSink(&*dialsPerDay);
    }
    // After a failed first show there is no analysis to report on, and its message box has
    // already told why.
    std::optional<std::vector<std::string>> statisticsLines;
    if (options.statistics && firstShow.completed) {
        window.SetLines(ReportLines::Keep);
        ShowStatisticsReport(window, *firstShow.readLog, clock, firstShow.from, firstShow.to);
        if (json) {
            statisticsLines = SplitLines(window.TakeKeptLines());
        }
    }
    if (json) {
        JsonReportEnding ending = EndingOf(window, firstShow);
        ending.statisticsLines =
            options.statistics ? std::optional(statisticsLines.value_or(std::vector<std::string>{}))
                               : std::nullopt;
        json->Finish(ending);
    } else if (!csv) {
        window.PrintKeptLines();
        PrintTotals(window, out);
    }
    return Finish(out, err, window.ShowedMessage() ? kExitMessageShown : kExitClean);
}

// The budget of a summary by month: the command line's, or else the settings file's.
std::optional<SummaryBudget> BudgetOf(const ReportOptions& options, const Clock& clock,
                                      const FileFaults& faults) {
    if (options.summary != SummaryGrouping::Month) {
        return std::nullopt;
    }
    const std::optional<double> amount =
        options.budget ? options.budget : LoadBudget(LocationOf(options), faults);
    if (!amount) {
        return std::nullopt;
    }
    return SummaryBudget{*amount, clock.Today()};
}

int RunSummary(const ReportOptions& options, std::ostream& out, std::ostream& err,
               const RegionalSettings& regional, const Clock& clock, ReportProgress progress,
               const FileFaults& faults) {
    ReportWindow window(regional, out, err, ReportLines::Discard);
    window.ShowProgressOn(progress);
    CallSummary summary(*options.summary, options.monthStart.value_or(1));
    std::optional<BackgroundRecords> background;
    window.SetRecordSink(
        &InBackground(summary, BackgroundRecords::CountedLines::HandOn, background, progress));
    RunReport(window, options, faults);
    FinishRecords(window, background);
    window.SetRecordSink(&summary);
    const std::optional<SummaryBudget> budget = BudgetOf(options, clock, faults);
    switch (options.format) {
        case OutputFormat::Text:
            WriteSummaryText(out, summary, regional, budget);
            break;
        case OutputFormat::Csv:
            WriteSummaryCsv(out, summary, budget);
            break;
        case OutputFormat::Json:
            WriteSummaryJson(out, summary, regional, window.Messages(), budget);
            break;
    }
    // A message box means the figures cannot be trusted, over budget or not.
    const int status = window.ShowedMessage()                         ? kExitMessageShown
                       : budget && LastMonthExceeds(summary, *budget) ? kExitOverBudget
                                                                      : kExitClean;
    return Finish(out, err, status);
}

int RunTopCalls(const ReportOptions& options, std::ostream& out, std::ostream& err,
                const RegionalSettings& regional, ReportProgress progress,
                const FileFaults& faults) {
    ReportWindow window(regional, out, err, ReportLines::Discard);
    window.ShowProgressOn(progress);
    TopCalls top(*options.top);
    window.SetRecordSink(&top);
    RunReport(window, options, faults);
    const std::vector<PricedCall> calls = top.Calls();
    switch (options.format) {
        case OutputFormat::Text:
            WriteAlignedTable(out, TopCallsTableRows(calls, regional));
            break;
        case OutputFormat::Csv: {
            CallCsvWriter csv(out);
            for (const PricedCall& call : calls) {
                csv.AddPricedCall(call);
            }
            break;
        }
        case OutputFormat::Json:
            WriteTopCallsJson(out, calls, *options.top, regional, window.Messages());
            break;
    }
    return Finish(out, err, window.ShowedMessage() ? kExitMessageShown : kExitClean);
}

// The tariff in use and then each file's, over the same log and range, touching no file of
// the user's: reduction is off and the token lines go to a private scratch file.
int RunComparison(const ReportOptions& options, std::ostream& out, std::ostream& err,
                  const RegionalSettings& regional, ReportProgress progress,
                  const FileFaults& faults) {
    const PrivateDirectory scratch;
    const std::filesystem::path scratchTempFile = scratch.Path() / "tempfile.txt";
    ReportWindow window(regional, out, err, ReportLines::Discard);
    window.ShowProgressOn(progress);
    const FirstShowResult firstShow = RunReport(window, options, faults, [&](Settings& settings) {
        settings.ReduceSize = false;
        settings.TempFilePath = scratchTempFile.string();
    });

    std::vector<TariffResult> results(1);
    results[0].Name = LocationOf(options).file.filename().string();
    if (firstShow.completed && !window.ShowedMessage()) {
        results[0].Totals = firstShow.readLog->Totals;
    } else {
        results[0].Message = window.ShowedMessage() ? window.Messages().front()
                                                    : "The settings in use could not be used";
    }
    bool anyFailed = !results[0].Totals;
    for (const std::string& file : options.compareFiles) {
        TariffResult result;
        if (firstShow.completed) {
            result = PriceTariffOf(file, window.CurrentSettings(), firstShow.from, firstShow.to,
                                   scratchTempFile, regional);
        } else {
            result.Name = std::filesystem::path(file).filename().string();
            result.Message = "Not priced: the settings in use could not be used";
        }
        if (!result.Totals) {
            err << "Error: " << result.Name << ": " << result.Message << '\n';
            anyFailed = true;
        }
        results.push_back(std::move(result));
    }

    switch (options.format) {
        case OutputFormat::Text:
            WriteComparisonText(out, results, regional);
            break;
        case OutputFormat::Csv:
            WriteComparisonCsv(out, results);
            break;
        case OutputFormat::Json:
            WriteComparisonJson(out, results, firstShow.from, firstShow.to, regional,
                                window.Messages());
            break;
    }
    return Finish(out, err, anyFailed ? kExitMessageShown : kExitClean);
}

int RunChosenReport(const ReportOptions& options, std::ostream& out, std::ostream& err,
                    const RegionalSettings& regional, const Clock& clock, ReportProgress progress,
                    const FileFaults& faults) {
    if (!options.compareFiles.empty()) {
        try {
            return RunComparison(options, out, err, regional, progress, faults);
        } catch (const Failure& failure) {
            err << "quorvel-report: " << failure.what() << '\n';
            return kExitMessageShown;
        }
    }
    if (options.summary) {
        return RunSummary(options, out, err, regional, clock, progress, faults);
    }
    if (options.top) {
        return RunTopCalls(options, out, err, regional, progress, faults);
    }
    return RunCallReport(options, out, err, regional, clock, progress, faults);
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const RegionalSettings& regional, const Clock& clock, ReportProgress progress,
                     const FileFaults& faults) {
    ReportOptions options;
    try {
        options = ParseArguments(args);
    } catch (const ArgumentError& error) {
        err << "quorvel-report: " << error.what() << '\n';
        if (error.WantsUsage()) {
            err << ReportUsage();
        }
        return kExitBadArguments;
    }
    if (options.help) {
        out << ReportUsage() << ReportOptionHelp();
        return Finish(out, err, kExitClean);
    }
    if (options.version) {
        out << VersionText("quorvel-report");
        return Finish(out, err, kExitClean);
    }
    try {
        const int status = RunChosenReport(options, out, err, regional, clock, progress, faults);
        // A signal that came once the log was read (the reduction may have begun) still ends
        // the run as the signal asked, once everything is out.
        const int signal = PendingInterruption();
        return signal != 0 ? kExitSignalBase + signal : status;
    } catch (const Interrupted& interrupted) {
        // The window has taken its progress line away; the rest of the report is not printed.
        return kExitSignalBase + interrupted.Signal();
    }
}

}  // namespace quorvel
