/*
 * Runs the analysis for a command line and prints its result. The arguments become a
 * ReportOptions, whose values override the loaded settings, and a ReportWindow takes the main
 * window's place while RunFirstShow and, when asked for, ShowStatisticsReport work on it. The
 * remaining lines and then the totals follow, and the exit status tells whether a message was
 * shown. Both the help and the report end in Finish, so that a failed write changes the status.
 */
#include "app/report_command.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "app/report_window.h"
#include "ui/report/first_show.h"
#include "ui/report/statistics_report.h"
#include "ui/services/settings_file.h"

namespace quorvel {
namespace {

constexpr int kExitClean = 0;
// Also the status when the report itself could not be written.
constexpr int kExitMessageShown = 1;
constexpr int kExitBadArguments = 2;

constexpr std::string_view kUsage =
    "Usage: quorvel-report [--settings FILE] [--log FILE] [--temp FILE] [--from TEXT] "
    "[--to TEXT] [--extended] [--statistics] [--keep-log]\n";

constexpr std::string_view kOptionHelp =
    "Analyses the modem log as the window does when it opens and prints the information\n"
    "window and the totals; message boxes go to the error output.\n"
    "  --settings FILE  read the settings from FILE instead of quorvel.ini\n"
    "  --log FILE       analyse FILE instead of the modem log of the settings\n"
    "  --temp FILE      use FILE as the temporary file\n"
    "  --from TEXT      first date of the range (default: the log's first date)\n"
    "  --to TEXT        last date of the range (default: the log's last date)\n"
    "  --extended       with extended information\n"
    "  --statistics     end with the statistics report\n"
    "  --keep-log       do not reduce the modem log\n"
    "  --help           show this help\n";

// An optional without a value leaves the loaded setting in place; an option given an empty text
// still overrides it.
struct ReportOptions {
    std::optional<std::string> settingsFile;
    std::optional<std::string> logFile;
    std::optional<std::string> tempFile;
    FirstShowRange range;
    bool extended = false;
    bool statistics = false;
    bool keepLog = false;
    bool help = false;
};

// Arguments that cannot be used; kept apart from Failure, which the window reports.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes the options in order, a repeated one overwriting its earlier value: "--log a --log b"
// analyses b. Throws ArgumentError at the first argument it cannot use.
ReportOptions ParseArguments(const std::vector<std::string>& args) {
    ReportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value, so that the loop does not read it as an option; "--log --help"
        // therefore takes "--help" as the file name. The bound is tested first, since an option at
        // the end has no element after it.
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
        } else if (arg == "--help") {
            options.help = true;
        } else {
            throw ArgumentError("unknown argument " + arg);
        }
    }
    return options;
}

SettingsLocation LocationOf(const ReportOptions& options) {
    SettingsLocation location = SettingsLocation::Default();
    if (options.settingsFile) {
        // Only the file is replaced; the rest of the default location stays.
        location.file = *options.settingsFile;
    }
    return location;
}

void LoadWithOverrides(Settings& settings, const ReportOptions& options) {
    // Loaded first, so that the command line wins over the file. Without --keep-log the loaded
    // ReduceSize stands.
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
    // The stream remembers an earlier failure, so a write lost in the middle of the report is
    // noticed here too.
    if (!out.flush()) {
        err << "quorvel-report: the report could not be written\n";
        return kExitMessageShown;
    }
    return status;
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const RegionalSettings& regional, const Clock& clock,
                     ReportProgress progress) {
    ReportOptions options;
    try {
        options = ParseArguments(args);
    } catch (const ArgumentError& error) {
        // Only argument errors end here; other exceptions go on to the caller.
        err << "quorvel-report: " << error.what() << '\n' << kUsage;
        return kExitBadArguments;
    }
    // Reached only when every argument could be used: "--help --bad" ends with kExitBadArguments
    // instead.
    if (options.help) {
        out << kUsage << kOptionHelp;
        return Finish(out, err, kExitClean);
    }

    // Only the statistics report clears the information window after its first line, so
    // without it every line can go out at once and a huge log needs no more memory than a
    // small one.
    ReportWindow window(regional, out, err,
                        options.statistics ? ReportLines::Keep : ReportLines::Stream);
    // Set before RunFirstShow, so that the choice is in place when the analysis runs.
    window.SetExtInfoChecked(options.extended);
    window.ShowProgressOn(progress);
    FirstShowResult firstShow = RunFirstShow(
        window, [&] { LoadWithOverrides(window.MutableSettings(), options); }, options.range);
    // After a failed first show there is no analysis to report on, and its message box has
    // already told why.
    if (options.statistics && firstShow.completed) {
        ShowStatisticsReport(window, *firstShow.readLog, clock, firstShow.from, firstShow.to);
    }

    // With ReportLines::Keep this writes all the lines, otherwise just those still held back. It
    // has to come before the totals, which go straight to out and would overtake them.
    window.PrintKeptLines();
    PrintTotals(window, out);
    return Finish(out, err, window.ShowedMessage() ? kExitMessageShown : kExitClean);
}

}  // namespace quorvel
