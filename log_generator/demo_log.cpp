/*
 * Builds the text of a made-up modem log, day by day from 2 March 1998. DemoLog chooses the
 * sessions by weekday and hands each to WriteSession, which sets the writer's clock and writes the
 * opening, the dials, the call and the closing through it. The writer moves that clock on by a
 * random pause before it stamps a line. Session draws and pauses come from one seeded generator,
 * so adding, removing or moving a draw or a line changes the random values after it.
 */
#include "log_generator/demo_log.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "log_generator/log_lines.h"
#include "log_generator/python_random.h"

namespace quorvel::generator {

namespace {

constexpr std::string_view kModem = "Sportster 28800 External";
constexpr std::string_view kInitString = "Send: AT&F&C1&D2X4V1S0=0S7=60";
constexpr std::string_view kLongInitString =
    "Send: AT &F E0 &C1 &D2 V1 S0=0 \\V1 &K3 &M4 &N0 S95=47 W2 S11=55 &B1 X4 M1 L2 S7=60 S10=14";
constexpr std::string_view kLongInfLine =
    "Modem inf path: C:\\WINDOWS\\INF\\MDMUSRSP.INF, section: Modem7, "
    "Reg key: System\\CurrentControlSet\\Services\\Class\\Modem\\0000";
constexpr std::string_view kDial = "Send: ATDT########";
constexpr std::string_view kDial173 = "Send: ATDT*###*(##)######";
// Three of the six entries are 28800, so an even pick gives that speed half the time.
constexpr std::array<int, 6> kSpeeds = {28800, 28800, 28800, 26400, 24000, 21600};

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::int64_t kMicrosecondsPerMinute = 60 * kMicrosecondsPerSecond;
constexpr std::int64_t kMicrosecondsPerDay = 24 * 60 * kMicrosecondsPerMinute;

// Python's timedelta(minutes=minutes, seconds=seconds) in microseconds, rounded as it rounds.
std::int64_t Microseconds(std::int64_t minutes, double seconds) {
    double wholeSeconds;
    const double fraction = std::modf(seconds, &wholeSeconds);
    std::int64_t total = static_cast<std::int64_t>(wholeSeconds) * kMicrosecondsPerSecond;
    double leftover = 0.0;
    if (fraction != 0.0) {
        double wholeMicroseconds;
        leftover =
            std::modf(fraction * static_cast<double>(kMicrosecondsPerSecond), &wholeMicroseconds);
        total += static_cast<std::int64_t>(wholeMicroseconds);
    }
    total += minutes * kMicrosecondsPerMinute;
    double rounded = std::round(leftover);
    // std::round takes a half away from zero, but Python takes it to the even result, and it is
    // the whole sum that must be even. With a leftover of 0.5, an odd total gives 2 * round(0.75)
    // - 1 = 1 and moves up to even; an even total gives 2 * round(0.25) = 0 and stays.
    if (std::fabs(rounded - leftover) == 0.5) {
        const double odd = static_cast<double>(total & 1);
        rounded = 2.0 * std::round((leftover + odd) * 0.5) - odd;
    }
    return total + static_cast<std::int64_t>(rounded);
}

// A log being written, its clock in microseconds since 1970-01-01.
class DemoLogWriter {
public:
    explicit DemoLogWriter(PythonRandom& random) : random_(random) {}

    PythonRandom& Random() { return random_; }
    bool Started() const { return started_; }
    std::int64_t Now() const { return now_; }

    void At(std::int64_t moment) {
        now_ = moment;
        started_ = true;
    }

    // A line a random pause of `shortest` to `longest` seconds after the one before.
    void Line(std::string_view event, double shortest = 0.0, double longest = 0.05) {
        now_ += Microseconds(0, random_.Uniform(shortest, longest));
        const std::int64_t day = now_ / kMicrosecondsPerDay;
        // The remainder is taken first, then cut to hundredths: 34,200,129,999 microseconds into
        // the day become 3,420,012, which is 09:30:00.12.
        const std::int64_t centisecond = now_ % kMicrosecondsPerDay / 10'000;
        AppendLine(log_, View(DateTextOf(day)), View(TimeTextOf(centisecond)), event);
    }

    // Draws up to 59 seconds on top even for zero minutes, so Wait(0) is a short pause between
    // dials.
    void Wait(std::int64_t minutes) { now_ += Microseconds(minutes, random_.Uniform(0, 59)); }

    std::string TakeLog() { return std::move(log_); }

private:
    PythonRandom& random_;
    std::int64_t now_ = 0;
    bool started_ = false;
    std::string log_;
};

void OpenModem(DemoLogWriter& log) {
    log.Line("Opening modem: " + std::string(kModem) + " on COM2.");
    log.Line("Modem type: " + std::string(kModem));
    // One draw settles both the extra INF line and the longer init string, so the two appear
    // together, in about one session of ten.
    const bool verbose = log.Random().Random() < 0.1;
    if (verbose) {
        log.Line(kLongInfLine);
    }
    log.Line("38400,N,8,1");
    log.Line("Initializing modem.");
    log.Line("Send: ATZ");
    log.Line("Recv: OK", 0.2, 0.6);
    log.Line("Interpreted response: Ok");
    log.Line(verbose ? kLongInitString : kInitString);
    log.Line("Recv: OK", 0.05, 0.2);
    log.Line("Interpreted response: Ok");
}

void CloseModem(DemoLogWriter& log, std::int64_t reads, std::int64_t writes) {
    log.Line("Hardware hangup by lowering DTR.");
    log.Line("Send: ATH", 0.1, 0.3);
    log.Line("Recv: OK", 0.1, 0.3);
    log.Line("Interpreted response: Ok");
    log.Line("Session Statistics:");
    log.Line("               Reads : " + std::to_string(reads) + " bytes");
    log.Line("               Writes: " + std::to_string(writes) + " bytes");
    log.Line("Closing modem.");
}

void Dial(DemoLogWriter& log, bool via173) {
    log.Line("Dialing.");
    log.Line(via173 ? kDial173 : kDial);
}

// A dial answered by `response`, which the driver interprets as `interpreted`.
void FailedDial(DemoLogWriter& log, std::string_view response, std::string_view interpreted) {
    Dial(log, false);
    log.Line("Recv: " + std::string(response), 4.0, 25.0);
    log.Line("Interpreted response: " + std::string(interpreted));
    log.Line("Hanging up the modem.");
}

void ConnectedCall(DemoLogWriter& log, std::int64_t minutes, bool via173, bool remoteHangup) {
    Dial(log, via173);
    const std::string speed = std::to_string(kSpeeds[log.Random().ChoiceIndex(kSpeeds.size())]);
    log.Line("Recv: CONNECT " + speed + "/ARQ/V34/LAPM/V42BIS", 18.0, 32.0);
    log.Line("Interpreted response: Connect");
    log.Line("Connection established at " + speed + "bps.");
    log.Line("Error-control on.");
    log.Line("Data compression on.");
    // The connected time is the given minutes plus up to 59 seconds: a call of 10 minutes lasts
    // 10:00 to 10:59, and the small pauses of the lines come on top.
    log.Wait(minutes);
    if (remoteHangup) {
        log.Line("Recv: NO CARRIER");
        log.Line("Interpreted response: No Carrier");
        log.Line("Remote modem hung up.");
    }
    log.Line("Hanging up the modem.");
}

// One modem session: `busy` dials answered BUSY, then perhaps one without carrier, then perhaps
// the call. DemoLog fills it by position, so the field order matters: {start, 0, false, 2, false,
// false, false} is two busy dials and no call.
struct Session {
    std::int64_t start;  // microseconds since 1970-01-01
    std::int64_t minutes;
    bool via173 = false;
    std::int64_t busy = 0;
    bool noCarrier = false;
    bool remoteHangup = false;
    bool connects = true;
};

void WriteSession(DemoLogWriter& log, Session session) {
    // A session that would start before the last line is moved to seven minutes after it, which
    // keeps the log in time order: a clock at 19:02 turns a 19:01 start into 19:09.
    if (log.Started() && session.start < log.Now()) {
        session.start = log.Now() + 7 * kMicrosecondsPerMinute;
    }
    log.At(session.start);
    OpenModem(log);
    std::int64_t reads = 0;
    std::int64_t writes = 0;
    for (std::int64_t i = 0; i < session.busy; ++i) {
        FailedDial(log, "BUSY", "Busy");
        log.Wait(0);
    }
    if (session.noCarrier) {
        FailedDial(log, "NO CARRIER", "No Carrier");
        log.Wait(0);
    }
    if (session.connects) {
        ConnectedCall(log, session.minutes, session.via173, session.remoteHangup);
        // Byte counts grow with the length of the call: 10 minutes at a drawn 120,000 give
        // 1,200,000 read, and a divisor of 12 then gives 100,000 written. A session without a call
        // draws neither and reports zeros.
        reads = session.minutes * log.Random().RandInt(60'000, 180'000);
        writes = reads / log.Random().RandInt(8, 20);
    }
    CloseModem(log, reads, writes);
}

std::int64_t MomentOf(std::int64_t day, std::int64_t hour, std::int64_t minute,
                      std::int64_t second) {
    return day * kMicrosecondsPerDay +
           ((hour * 60 + minute) * 60 + second) * kMicrosecondsPerSecond;
}

// A random moment of the day between the whole hours `earliest` and `latest` (and its minutes).
std::int64_t Evening(std::int64_t day, PythonRandom& random, int earliest, int latest) {
    // Separate statements fix the order of the draws; as arguments of one call they could be
    // evaluated in any order.
    const std::int64_t hour = random.RandInt(earliest, latest);
    const std::int64_t minute = random.RandInt(0, 59);
    const std::int64_t second = random.RandInt(0, 59);
    return MomentOf(day, hour, minute, second);
}

}  // namespace

std::string DemoLog(int days) {
    // The fixed seed makes a shorter log the beginning of a longer one; zero or fewer days give an
    // empty text.
    PythonRandom random(1998);
    DemoLogWriter log(random);
    const std::int64_t first = DaysFromCivil(1998, 3, 2);  // a Monday
    // Each draw in a statement of its own, in the order that made the committed demo log.
    for (int offset = 0; offset < days; ++offset) {
        const std::int64_t day = first + offset;
        const int weekday = offset % 7;  // 0 = Monday
        if (weekday >= 5) {
            const std::int64_t morning = Evening(day, random, 10, 12);
            // A braced list is evaluated from left to right, so a draw inside it keeps its place.
            WriteSession(log, {morning, random.RandInt(25, 90)});
            const std::int64_t afternoon = Evening(day, random, 15, 17);
            WriteSession(log, {afternoon, random.RandInt(40, 120), true});
        } else if (weekday == 2) {
            continue;  // Wednesdays the line is free
        } else {
            if (random.Random() < 0.5) {
                // A quick look at the mail during working hours, at the normal rate.
                const std::int64_t start = Evening(day, random, 9, 16);
                const std::int64_t minutes = random.RandInt(2, 15);
                WriteSession(log, {start, minutes, false, random.RandInt(0, 1)});
            }
            // Offset 10 is the second Thursday, 12 March; a log of ten days or fewer does not
            // reach it.
            if (offset == 10) {
                // A dial that never gets through.
                const std::int64_t start = Evening(day, random, 18, 18);
                WriteSession(log, {start, 0, false, 2, false, false, false});
            }
            Session evening{Evening(day, random, 19, 21), 0};
            evening.minutes = random.RandInt(10, 70);
            evening.via173 = random.Random() < 0.4;
            evening.noCarrier = random.Random() < 0.2;
            evening.remoteHangup = random.Random() < 0.2;
            WriteSession(log, evening);
        }
        if (weekday == 4) {
            // Friday night: the call runs across midnight.
            const std::int64_t minutes = random.RandInt(40, 80);
            // Even the shortest call, 40 minutes from 23:35:12, ends after 00:15 on Saturday. The
            // first Friday, offset 4, uses the plain dial; from the second, offset 11, the call
            // goes by *173*.
            WriteSession(log, {MomentOf(day, 23, 35, 12), minutes, offset > 7});
        }
    }
    return log.TakeLog();
}

}  // namespace quorvel::generator
