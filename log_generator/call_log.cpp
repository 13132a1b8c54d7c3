#include "log_generator/call_log.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "log_generator/log_lines.h"

namespace quorvel::generator {

namespace {

class CallLogWriter {
public:
    explicit CallLogWriter(std::uint32_t seed) : random_(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

    // Moves the clock on by `minutes`.
    void Pass(int minutes) {
        minute_ += minutes;
        day_ += minute_ / 1440;
        minute_ %= 1440;
    }

    void Line(std::string_view event) { Line(View(DateTextOf(day_)), event); }

    // A line at a random second of the current minute.
    void Line(std::string_view dateText, std::string_view event) {
        const TimeText time = TimeTextOf(minute_ * kMinute + Between(0, 59) * kSecond);
        AppendLine(log_, dateText, View(time), event);
    }

    // A line whose hour and minute fields hold `hourAndMinute`, which need not be digits.
    void LineWithTime(std::string_view hourAndMinute, std::string_view event) {
        AppendLine(log_, View(DateTextOf(day_)), std::string(hourAndMinute) + ":00.00", event);
    }

    std::string TakeLog() { return std::move(log_); }

private:
    std::mt19937 random_;
    std::int64_t day_ = DaysFromCivil(1998, 3, 5);
    std::int64_t minute_ = 9 * 60;
    std::string log_;
};

constexpr std::string_view kDial = "Dialing.";
constexpr std::string_view kConnect = "Connection established at 28800bps.";
constexpr std::string_view kDial173 = "Send: ATDT*###*(##)######";
constexpr std::string_view kHangup = "Hanging up the modem.";

}  // namespace

std::string CallLog(std::uint32_t seed, int sessions) {
    CallLogWriter log(seed);
    for (int session = 0; session < sessions; ++session) {
        log.Pass(log.Between(1, 3 * 1440));
        log.Line("Initializing modem.");
        const int kind = log.Between(0, 9);
        // Lengths around the free minutes and the *173* limit, now and then past midnight.
        const int length = log.Between(0, 4) == 0 ? log.Between(60, 1500) : log.Between(0, 45);
        switch (kind) {
            case 0:  // a dial that never connects
                log.Line(kDial);
                log.Line("Recv: BUSY");
                log.Line(kHangup);
                break;
            case 1:  // a *173* call
                log.Line(kDial);
                log.Line(kDial173);
                log.Pass(1);
                log.Line(kConnect);
                log.Pass(length);
                log.Line(kHangup);
                break;
            case 2:  // two dials in a row, then a call
                log.Line(kDial);
                log.Line(kDial);
                log.Line(kConnect);
                log.Pass(length);
                log.Line(kHangup);
                break;
            case 3:  // a connection that is never hung up
                log.Line(kDial);
                log.Line(kConnect);
                break;
            case 4:  // a connect line whose date does not exist
                log.Line(kDial);
                log.Line("02-30-1998", kConnect);
                log.Pass(length);
                log.Line(kHangup);
                break;
            case 5:  // a hang-up whose time cannot be read, and a date with a comma
                log.Line(kDial);
                log.Line("0,-15-1998", kConnect);
                log.Pass(length);
                log.LineWithTime("ab:cd", kHangup);
                break;
            case 6:  // an unanswered *173* dial whose mark carries over
                log.Line(kDial);
                log.Line(kDial173);
                log.Line(kHangup);
                break;
            default:  // a plain call
                log.Line(kDial);
                log.Line(kConnect);
                log.Pass(length);
                log.Line(kHangup);
                break;
        }
        log.Line("Closing modem.");
    }
    return log.TakeLog();
}

}  // namespace quorvel::generator
