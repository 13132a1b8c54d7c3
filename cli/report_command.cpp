#include "cli/report_command.h"

#include <charconv>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "cli/json_report.h"
#include "cli/report_window.h"
#include "platform/failure.h"
#include "platform/interruption.h"
#include "platform/private_directory.h"
#include "report/call_csv.h"
#include "report/first_show.h"
#include "report/statistics_report.h"
#include "report/summary_table.h"
#include "report/tariff_comparison.h"
#include "settings/settings_file.h"

namespace quorvel {
namespace {

constexpr int kExitClean = 0;
constexpr int kExitMessageShown = 1;
constexpr int kExitBadArguments = 2;
// As a shell tells a program that a signal ended: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
constexpr int kExitSignalBase = 128;

constexpr std::string_view kUsage =
    "Usage: quorvel-report [--settings FILE] [--log FILE] [--temp FILE] [--from TEXT] "
    "[--to TEXT] [--extended] [--statistics] [--keep-log]\n"
    "                      [--format text|csv|json] [--summary month|weekday|hour "
    "[--month-start DAY]]\n"
    "                      [--compare FILE...]\n";

constexpr std::string_view kOptionHelp =
    "Analyses the modem log as the window does when it opens and prints the information\n"
    "window and the totals, or the calls as CSV or JSON, a summary or a tariff comparison;\n"
    "message boxes go to the error output.\n"
    "  --settings FILE  read the settings from FILE instead of quorvel.ini\n"
    "  --log FILE       analyse FILE instead of the modem log of the settings\n"
    "  --temp FILE      use FILE as the temporary file\n"
    "  --from TEXT      first date of the range (default: the log's first date)\n"
    "  --to TEXT        last date of the range (default: the log's last date)\n"
    "  --extended       with extended information\n"
    "  --statistics     end with the statistics report\n"
    "  --keep-log       do not reduce the modem log\n"
    "  --format FORMAT  text (the default), csv (one row per call) or json (one document)\n"
    "  --summary GROUP  one row per month, weekday or hour of the day, then the totals\n"
    "  --month-start DAY\n"
    "                   with --summary month: months start on DAY (1 to 28, default 1)\n"
    "  --compare FILE...\n"
    "                   price the same calls under the tariff of each settings FILE, the\n"
    "                   one in use first; reads only: the log is not reduced, no settings\n"
    "                   file is written, and the temporary file is a private scratch file\n"
    "  --help           show this help\n"
    "Exit status: 0, 1 when a message box was shown, 2 for unusable arguments, 130, 143\n"
    "or 129 after SIGINT, SIGTERM or SIGHUP: while the log is read the run stops with the\n"
    "log as it was and prints nothing more; after that it finishes and prints all first.\n"
    "Examples:\n"
    "  quorvel-report --from 03-01-1998 --to 03-31-1998 --keep-log\n"
    "  quorvel-report --format csv --keep-log > calls.csv\n"
    "  quorvel-report --format json --statistics --keep-log\n"
    "  quorvel-report --summary month --month-start 15\n"
    "  quorvel-report --compare other-tariff.ini cheaper.ini\n";

enum class OutputFormat { Text, Csv, Json };

struct ReportOptions {
    std::optional<std::string> settingsFile;
    std::optional<std::string> logFile;
    std::optional<std::string> tempFile;
    FirstShowRange range;
    bool extended = false;
    bool statistics = false;
    bool keepLog = false;
    bool help = false;
    OutputFormat format = OutputFormat::Text;
    std::optional<SummaryGrouping> summary;
    std::optional<int> monthStart;
    std::vector<std::string> compareFiles;
};

// Arguments that cannot be used; kept apart from Failure, which the window reports.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

OutputFormat FormatNamed(const std::string& name) {
    if (name == "text") return OutputFormat::Text;
    if (name == "csv") return OutputFormat::Csv;
    if (name == "json") return OutputFormat::Json;
    throw ArgumentError("unknown format " + name + " (text, csv or json)");
}

SummaryGrouping GroupingNamed(const std::string& name) {
    // Not by day: a summary must stay small however many years a log spans.
    for (SummaryGrouping grouping :
         {SummaryGrouping::Month, SummaryGrouping::Weekday, SummaryGrouping::Hour}) {
        if (name == SummaryGroupingName(grouping)) {
            return grouping;
        }
    }
    throw ArgumentError("unknown summary " + name + " (month, weekday or hour)");
}

int MonthStartDay(const std::string& text) {
    int day = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), day);
    if (error != std::errc() || end != text.data() + text.size() || day < 1 || day > 28) {
        throw ArgumentError("--month-start needs a day from 1 to 28, not " + text);
    }
    return day;
}

// Options that would be silently void together are refused.
void CheckCombinations(const ReportOptions& options) {
    const bool compare = !options.compareFiles.empty();
    if (options.summary && compare) {
        throw ArgumentError("--summary and --compare cannot be combined");
    }
    if ((options.summary || compare) && (options.statistics || options.extended)) {
        throw ArgumentError(std::string(options.summary ? "--summary" : "--compare") +
                            " cannot be combined with --statistics or --extended");
    }
    if (options.format == OutputFormat::Csv && options.statistics) {
        throw ArgumentError("--statistics has no csv form; use --format text or json");
    }
    if (options.monthStart && options.summary != SummaryGrouping::Month) {
        throw ArgumentError("--month-start needs --summary month");
    }
}

ReportOptions ParseArguments(const std::vector<std::string>& args) {
    ReportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> std::string {
            if (i + 1 == args.size()) {
                throw ArgumentError("option " + arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--settings") {
            options.settingsFile = value();
        } else if (arg == "--log") {
            options.logFile = value();
        } else if (arg == "--temp") {
            options.tempFile = value();
        } else if (arg == "--from") {
            options.range.from = value();
        } else if (arg == "--to") {
            options.range.to = value();
        } else if (arg == "--extended") {
            options.extended = true;
        } else if (arg == "--statistics") {
            options.statistics = true;
        } else if (arg == "--keep-log") {
            options.keepLog = true;
        } else if (arg == "--format") {
            options.format = FormatNamed(value());
        } else if (arg == "--summary") {
            options.summary = GroupingNamed(value());
        } else if (arg == "--month-start") {
            options.monthStart = MonthStartDay(value());
        } else if (arg == "--compare") {
            if (i + 1 < args.size() && args[i + 1].starts_with("--")) {
                throw ArgumentError("option --compare needs a value");
            }
            options.compareFiles.push_back(value());
            while (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                options.compareFiles.push_back(args[++i]);
            }
        } else if (arg == "--help") {
            options.help = true;
        } else {
            throw ArgumentError("unknown argument " + arg);
        }
    }
    CheckCombinations(options);
    return options;
}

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
    std::optional<CallCsvWriter> csv;
    std::optional<JsonReportWriter> json;
    if (options.format == OutputFormat::Csv) {
        window.SetRecordSink(&csv.emplace(out));
    } else if (options.format == OutputFormat::Json) {
        window.SetRecordSink(&json.emplace(out, window.CurrentSettings(), regional));
    }
    FirstShowResult firstShow = RunReport(window, options, faults);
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

int RunSummary(const ReportOptions& options, std::ostream& out, std::ostream& err,
               const RegionalSettings& regional, ReportProgress progress,
               const FileFaults& faults) {
    ReportWindow window(regional, out, err, ReportLines::Discard);
    window.ShowProgressOn(progress);
    CallSummary summary(*options.summary, options.monthStart.value_or(1));
    window.SetRecordSink(&summary);
    RunReport(window, options, faults);
    switch (options.format) {
        case OutputFormat::Text:
            WriteSummaryText(out, summary, regional);
            break;
        case OutputFormat::Csv:
            WriteSummaryCsv(out, summary);
            break;
        case OutputFormat::Json:
            WriteSummaryJson(out, summary, regional, window.Messages());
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
        return RunSummary(options, out, err, regional, progress, faults);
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
        err << "quorvel-report: " << error.what() << '\n' << kUsage;
        return kExitBadArguments;
    }
    if (options.help) {
        out << kUsage << kOptionHelp;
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
