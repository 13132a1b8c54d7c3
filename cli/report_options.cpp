/*
 * Turns the command line's words into a ReportOptions or throws an ArgumentError. ParseArguments
 * walks the arguments once, and helpers such as MonthStartDay turn a single value into its type,
 * throwing on the spot when it does not parse. Checks that involve several options wait until the
 * walk is over, so the order in which options are typed does not matter to them. The file system
 * is touched last, for a settings file named on the command line.
 */
#include "cli/report_options.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <tuple>

#include "platform/date.h"
#include "platform/failure.h"
#include "platform/private_directory.h"
#include "report/summary_table.h"
#include "settings/summary_settings.h"

namespace quorvel {
namespace {

ArgumentError FormError(const std::string& problem) {
    return ArgumentError(ArgumentError::Kind::Form, problem);
}

// "--from 3-10-1998: not a date ...": the option, its value as given, and what is wrong.
ArgumentError ValueError(std::string_view option, std::string_view value,
                         std::string_view problem) {
    return ArgumentError(
        ArgumentError::Kind::Value,
        std::string(option) + " " + std::string(value) + ": " + std::string(problem));
}

OutputFormat FormatNamed(const std::string& name) {
    if (name == "text") return OutputFormat::Text;
    if (name == "csv") return OutputFormat::Csv;
    if (name == "json") return OutputFormat::Json;
    throw FormError("unknown format " + name + " (text, csv or json)");
}

// The accepted words come from SummaryGroupingName and follow any change there; the list in the
// error text is written by hand and has to be kept in step with the loop.
SummaryGrouping GroupingNamed(const std::string& name) {
    // Not by day: a summary must stay small however many years a log spans.
    for (SummaryGrouping grouping :
         {SummaryGrouping::Month, SummaryGrouping::Weekday, SummaryGrouping::Hour}) {
        if (name == SummaryGroupingName(grouping)) {
            return grouping;
        }
    }
    throw FormError("unknown summary " + name + " (month, weekday or hour)");
}

int MonthStartDay(const std::string& text) {
    int day = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), day);
    // An empty text or an overflow shows in error. Parsing stops at the first character that does
    // not fit, so end is compared too: "15th" yields 15 but is refused. 28 is the last day number
    // that every month has.
    if (error != std::errc() || end != text.data() + text.size() || day < 1 || day > 28) {
        throw FormError("--month-start needs a day from 1 to 28, not " + text);
    }
    return day;
}

// An empty text would mean no budget, which leaving the option out already says.
double BudgetAmount(const std::string& text) {
    // Built before the parse because a Failure from ParseBudget and an empty result must both end
    // in this same ArgumentError; a Failure is not one and would pass a handler for it.
    const ArgumentError invalid =
        ValueError("--budget", text, "not an amount above 0, such as 100 or 12,50");
    try {
        if (const std::optional<double> amount = ParseBudget(text)) {
            return *amount;
        }
    } catch (const Failure&) {
        throw invalid;
    }
    throw invalid;
}

std::size_t CallCount(const std::string& text) {
    std::size_t count = 0;
    // For an unsigned type from_chars accepts no minus sign, so "-3" fails instead of wrapping to
    // a huge count. "10.5" stops at the point and is refused as well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count == 0) {
        throw ValueError("--top", text, "not a whole number of calls above 0");
    }
    return count;
}

// The digits of text[first, first + count) as a number, or -1 when one is no digit.
int DigitsAt(std::string_view text, std::size_t first, std::size_t count) {
    int number = 0;
    for (const char c : text.substr(first, count)) {
        if (c < '0' || c > '9') {
            // Digits cannot add up to a negative number, so -1 is unmistakable. Callers ask for at
            // most four digits, far inside the range of int.
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// The day that MM-DD-YYYY (as the log writes it) or YYYY-MM-DD (as the CSV does) names.
std::optional<CivilDate> DateNamed(std::string_view text) {
    // Both forms have ten characters, and this length keeps the fixed positions read below inside
    // the text.
    if (text.size() != 10) {
        return std::nullopt;
    }
    CivilDate date{};
    // 03-31-1998 has dashes at 2 and 5 and becomes {1998, 3, 31}; 1998-03-31 has them at 4 and 7
    // and gives the same date. The braces take year, month and day in that order.
    if (text[2] == '-' && text[5] == '-') {
        date = {DigitsAt(text, 6, 4), DigitsAt(text, 0, 2), DigitsAt(text, 3, 2)};
    } else if (text[4] == '-' && text[7] == '-') {
        date = {DigitsAt(text, 0, 4), DigitsAt(text, 5, 2), DigitsAt(text, 8, 2)};
    } else {
        return std::nullopt;
    }
    if (!IsValidDate(date.year, date.month, date.day)) {
        return std::nullopt;
    }
    return date;
}

CivilDate RangeDate(std::string_view option, const std::string& text) {
    const std::optional<CivilDate> date = DateNamed(text);
    if (!date) {
        throw ValueError(option, text, "not a date (MM-DD-YYYY or YYYY-MM-DD)");
    }
    return *date;
}

std::string LogDateText(const CivilDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
    return text;
}

// Compares the year first, which the log's text form would not do: as text, 12-31-1998 sorts after
// 01-01-1999, yet it is the earlier date.
bool IsBefore(const CivilDate& a, const CivilDate& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The analysis compares the log's date texts, so both ends go to it in the log's form.
void UseLogDates(FirstShowRange& range) {
    std::optional<CivilDate> from;
    std::optional<CivilDate> to;
    if (range.from) {
        from = RangeDate("--from", *range.from);
    }
    if (range.to) {
        to = RangeDate("--to", *range.to);
    }
    // Runs before either text is rewritten, so the message quotes the dates as typed. A range open
    // at one end has nothing to compare, and equal dates pass.
    if (from && to && IsBefore(*to, *from)) {
        // The words of the window's own guard on its date lists.
        throw ArgumentError(ArgumentError::Kind::Value,
                            "--from " + *range.from + ", --to " + *range.to +
                                ": \"From\" date must be smaller or equal to \"To\" date.");
    }
    if (from) {
        range.from = LogDateText(*from);
    }
    if (to) {
        range.to = LogDateText(*to);
    }
}

// A settings file that is not there would silently give the built-in tariff.
void CheckSettingsFile(const std::string& file) {
    // With an error_code, a missing file is reported here instead of as a filesystem_error. Links
    // are followed, so a link to a regular file passes the next test.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error) {
        throw ValueError("--settings", file, error.message());
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw ValueError("--settings", file, "not a regular file");
    }
    if (const std::optional<std::string> failure = ReadFailureOf(file)) {
        throw ValueError("--settings", file, *failure);
    }
}

// Options that would be silently void together are refused.
void CheckCombinations(const ReportOptions& options) {
    const bool compare = !options.compareFiles.empty();
    if (options.summary && compare) {
        throw FormError("--summary and --compare cannot be combined");
    }
    if ((options.summary || compare) && (options.statistics || options.extended)) {
        throw FormError(std::string(options.summary ? "--summary" : "--compare") +
                        " cannot be combined with --statistics or --extended");
    }
    if (options.format == OutputFormat::Csv && options.statistics) {
        throw FormError("--statistics has no csv form; use --format text or json");
    }
    // An empty optional differs from every value, so this also refuses --month-start when
    // --summary was not given at all.
    if (options.monthStart && options.summary != SummaryGrouping::Month) {
        throw FormError("--month-start needs --summary month");
    }
    if (options.budget && options.summary != SummaryGrouping::Month) {
        throw FormError("--budget needs --summary month");
    }
    if (options.top && (options.summary || compare || options.statistics || options.extended)) {
        throw FormError(
            "--top cannot be combined with --summary, --compare, --statistics or --extended");
    }
}

bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

// A single-valued option given twice keeps the later value, while --compare adds to its list.
// --help and --version do not end the walk: what follows them is still checked.
ReportOptions ParseArguments(const std::vector<std::string>& args) {
    ReportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> attached;
        // Only the first '=' splits: --log=a=b gives the name --log and the value a=b.
        if (const std::size_t equals = arg.find('=');
            arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            attached = arg.substr(equals + 1);
        }
        // Moves i onto the word it takes, so the loop's own step then goes past it: for --top 10
        // at index 0, i becomes 1 here and 2 on the next turn. Call it once per option.
        const auto value = [&]() -> std::string {
            if (attached) {
                return *attached;
            }
            if (i + 1 == args.size()) {
                throw FormError("option " + name + " needs a value");
            }
            return args[++i];
        };
        const auto set = [&](bool& flag) {
            if (attached) {
                throw FormError("option " + name + " takes no value");
            }
            flag = true;
        };
        if (name == "--settings") {
            options.settingsFile = value();
        } else if (name == "--log") {
            options.logFile = value();
        } else if (name == "--temp") {
            options.tempFile = value();
        } else if (name == "--from") {
            options.range.from = value();
        } else if (name == "--to") {
            options.range.to = value();
        } else if (name == "--extended") {
            set(options.extended);
        } else if (name == "--statistics") {
            set(options.statistics);
        } else if (name == "--keep-log") {
            set(options.keepLog);
        } else if (name == "--format") {
            options.format = FormatNamed(value());
        } else if (name == "--summary") {
            options.summary = GroupingNamed(value());
        } else if (name == "--month-start") {
            options.monthStart = MonthStartDay(value());
        } else if (name == "--budget") {
            options.budget = BudgetAmount(value());
        } else if (name == "--top") {
            options.top = CallCount(value());
        } else if (name == "--compare") {
            // value() would take a word with a leading dash as a file, so that is ruled out first.
            // Such a name can still be given as --compare=-x.ini.
            if (!attached && i + 1 < args.size() && IsOption(args[i + 1])) {
                throw FormError("option --compare needs a value");
            }
            options.compareFiles.push_back(value());
            // Runs after the attached form too. --compare a.ini b.ini --keep-log stores two files
            // and leaves --keep-log to the outer loop.
            while (i + 1 < args.size() && !IsOption(args[i + 1])) {
                options.compareFiles.push_back(args[++i]);
            }
        } else if (name == "--help" || arg == "-h") {
            set(options.help);
        } else if (name == "--version") {
            set(options.version);
        } else {
            throw FormError("unknown argument " + arg);
        }
    }
    CheckCombinations(options);
    UseLogDates(options.range);
    if (options.settingsFile) {
        CheckSettingsFile(*options.settingsFile);
    }
    return options;
}

}  // namespace quorvel
