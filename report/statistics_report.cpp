/*
 * Writes the statistics of an analysis into the window line by line, working out percentages and
 * averages as it goes. Every division goes through Divide, which throws a Failure on a zero
 * divisor. AddReportLines lets that pass with its earlier lines already in the window, and
 * ShowStatisticsReport catches it, shows the message and clears them.
 */
#include "report/statistics_report.h"

#include <cstdint>
#include <string>

#include "platform/failure.h"
#include "platform/number_format.h"

namespace quorvel {
namespace {

constexpr std::string_view kErrorPrefix = "An error occured when opening statistics: ";

// The report's divisions fail the way the floating-point unit reports them.
long double Divide(long double dividend, long double divisor) {
    // 0 / 0 and 5 / 0 give different messages, as the first has no defined result.
    if (divisor == 0.0L) {
        throw Failure(dividend == 0.0L ? "Invalid floating point operation"
                                       : "Floating point division by zero");
    }
    return dividend / divisor;
}

// Gives 25 for 30 of 120, and throws when `whole` is 0.
long double Percentage(long double part, long double whole) { return Divide(part, whole) * 100.0L; }

std::string PercentageText(long double percentage) { return FormatGeneral(percentage, 4); }

// A limit belongs to the tip above it: exactly 25 gives the second tip, exactly 75 the last.
std::string_view PriceTip(long double expensivePercentage) {
    if (expensivePercentage < 25.0L) {
        return "Price tip: You have a good moral...";
    }
    if (expensivePercentage < 50.0L) {
        return "Price tip: Try using more cheap time...";
    }
    if (expensivePercentage < 75.0L) {
        return "Price tip: You have more expensive time than cheap time...";
    }
    return "Price tip: Watch out for that next phone bill!!!";
}

struct WeekdayLine {
    std::string_view label;
    int dayCallsIndex;  // 1 = Sunday .. 7 = Saturday
};

// In the order of the report, Monday first, while the counts start with Sunday; hence the index 1
// at the end.
constexpr WeekdayLine kWeekdayLines[] = {
    {"Calls on mondays......: ", 2}, {"Calls on tuesdays.....: ", 3},
    {"Calls on wednesdays...: ", 4}, {"Calls on thursdays....: ", 5},
    {"Calls on fridays......: ", 6}, {"Calls on saturdays....: ", 7},
    {"Calls on sundays......: ", 1},
};

void AddReportLines(WindowServices& window, const TReadLog& readLog, const Clock& clock,
                    std::string_view fromText, std::string_view toText) {
    const TTotals& totals = readLog.Totals;
    // Kept as a floating-point number, so that the divisions below don't drop their fractions.
    const long double dials = totals.Dials;

    window.AppendLine("Statistics - Zerrow Quorvel v2.5 - " +
                      FormatDateTime("ddddd", clock.Today(), window.Regional()));
    window.AppendLine(std::string(42, '-'));
    window.AppendLine("From " + std::string(fromText) + " to " + std::string(toText));
    window.AppendLine("");

    // Without dials the report ends here, after its heading: every later share of the dials can
    // count on a divisor other than 0.
    const long double connectionRate = Percentage(totals.Connects, dials);
    window.AppendLine(std::to_string(totals.Connects) + " connects out of " +
                      std::to_string(totals.Dials) + " dials gives a connection rate of " +
                      PercentageText(connectionRate) + "%");
    window.AppendLine("");

    // Each part is widened before the addition, so the sum is made in 64 bits.
    const std::int64_t totalMinutes = std::int64_t{readLog.ExpMinutes} +
                                      std::int64_t{readLog.CheapMinutes} +
                                      std::int64_t{readLog.FreeMinutes};
    window.AppendLine("Total dialling time...: " + HoursMinutesText(totalMinutes));
    // A kind of time without minutes gets no line of its own, though it still counts in the total
    // above.
    if (readLog.ExpMinutes > 0) {
        window.AppendLine("Expensive time........: " + HoursMinutesText(readLog.ExpMinutes));
    }
    if (readLog.CheapMinutes > 0) {
        window.AppendLine("Cheap time............: " + HoursMinutesText(readLog.CheapMinutes));
    }
    if (readLog.FreeMinutes > 0) {
        window.AppendLine("Free time.............: " + HoursMinutesText(readLog.FreeMinutes));
    }
    // Dials whose minutes add up to 0 pass the connection rate but fail here, after the total time
    // has been written.
    const long double expensivePercentage =
        Percentage(readLog.ExpMinutes, static_cast<long double>(totalMinutes));
    window.AppendLine("% expensive time......: " + PercentageText(expensivePercentage) + "%");
    window.AppendLine(std::string(PriceTip(expensivePercentage)));
    window.AppendLine("");

    for (const WeekdayLine& weekday : kWeekdayLines) {
        // The share is taken of all dials, not of the connects: 5 calls out of 20 dials give 25.
        const std::uint32_t calls = totals.DayCalls[weekday.dayCallsIndex];
        window.AppendLine(std::string(weekday.label) + std::to_string(calls) + " (" +
                          PercentageText(Percentage(calls, dials)) + "%)");
    }
    window.AppendLine("");

    // The cost of dialling and the cost of the minutes are added before they are spread over the
    // dials.
    const long double averagePerSession =
        Divide(totals.DialTotal.Value() + totals.MinutesTotal.Value(), dials);
    window.AppendLine("Avg. cost pr. session.: " +
                      FormatCurrency(averagePerSession, window.Regional()));
    window.AppendLine("Avg. cost pr. week....: " +
                      FormatCurrency(averagePerSession * 7.0L, window.Regional()));
}

}  // namespace

// Takes the range from the date lists at the moment of the call, then leaves the work to the other
// overload.
void ShowStatisticsReport(WindowServices& window, const TReadLog& readLog, const Clock& clock) {
    ShowStatisticsReport(window, readLog, clock, window.FromList().SelectedText(),
                         window.ToList().SelectedText());
}

void ShowStatisticsReport(WindowServices& window, const TReadLog& readLog, const Clock& clock,
                          std::string_view fromText, std::string_view toText) {
    window.ClearLines();
    // Outside the try block, so Extended information stays disabled when the report fails too.
    window.SetExtInfoEnabled(false);
    try {
        // Only a Failure is handled here; any other exception goes on to the caller and leaves the
        // lines written so far.
        AddReportLines(window, readLog, clock, fromText, toText);
    } catch (const Failure& failure) {
        window.ShowError(std::string(kErrorPrefix) + failure.what());
        window.ClearLines();
    }
}

}  // namespace quorvel
