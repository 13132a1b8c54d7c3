/*
 * Plays modem sessions one after another on a simulated clock and writes what the driver would
 * log. Write repeats Session until Full; a session sets up the modem, calls Dial up to four times
 * and goes on to Connection after the first success. Their text goes through Line, which puts the
 * date prefix, event and line end into a fixed buffer that Flush empties into the sink. One random
 * generator feeds both the events and the clock, so adding, removing or reordering a draw changes
 * the log from there on.
 */
#include "log_generator/large_log.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvel::generator {

namespace {

constexpr std::size_t kBufferBytes = 8u << 20;
// Room that Line makes sure of before it writes. The prefix takes 25 bytes and the line end 2, so
// an event may have at most 229.
constexpr std::size_t kLongestLine = 256;
// What one session takes in the log on average; only used to spread the dates.
constexpr std::uint64_t kMeanSessionBytes = 900;
constexpr std::int64_t kMeanCallSeconds = 50 * 60;

constexpr std::int64_t kFirstDay = DaysFromCivil(1996, 1, 1);
constexpr std::int64_t kLastDay = DaysFromCivil(9999, 12, 31);
// Checks at compile time that the two calendar conversions agree on the last day.
static_assert(CivilFromDays(kLastDay).year == 9999 && CivilFromDays(kLastDay).day == 31);

constexpr std::array<int, 6> kSpeeds = {14400, 19200, 26400, 28800, 31200, 33600};

}  // namespace

LargeLog::LargeLog(std::uint64_t seed, std::uint64_t sizeBytes)
    : random_{seed},
      sizeBytes_(sizeBytes),
      day_(kFirstDay),
      centisecond_(0),
      buffer_(kBufferBytes) {
    // Leave a year of room at the end; below a minute the log just gets busier days.
    const std::uint64_t sessions = std::max<std::uint64_t>(1, sizeBytes / kMeanSessionBytes);
    const auto secondsAvailable =
        static_cast<std::uint64_t>(kLastDay - 365 - kFirstDay) * (kCentisecondsPerDay / kSecond);
    const auto perSession = static_cast<std::int64_t>(secondsAvailable / sessions);
    // For 27,000,000,000 bytes there are 30,000,000 sessions of 8418 seconds each, which leaves a
    // mean pause of 5418 seconds. Smaller logs soon meet the cap of four hours. The floor of 60
    // keeps the range drawn in Session from being empty.
    meanPauseSeconds_ = std::clamp<std::int64_t>(perSession - kMeanCallSeconds, 60, 4 * 3600);
    centisecond_ = random_.Between(8 * kHour, 22 * kHour);
}

std::uint64_t LargeLog::Write(const Sink& sink) {
    sink_ = &sink;
    while (!Full()) {
        Session();
    }
    Flush();
    sink_ = nullptr;
    return written_;
}

void LargeLog::Session() {
    // The range is symmetric about the mean: with a mean of four hours, a pause lasts from one
    // minute to just under eight hours.
    Advance(random_.Between(60, 2 * meanPauseSeconds_ - 60) * kSecond + random_.Between(0, 99));
    Line("Opening Modem");
    Line("Standard Modem in use.");
    Line("Modem type: Standard Modem");
    Line("Modem inf path: MDMGEN.INF");
    Line("Modem inf section: Gen");
    Line("115200,N,8,1");
    Line("Initializing modem.");
    Line("Send: ATZ");
    Line("Recv: OK");
    Line("Interpreted response: Ok");
    // Some drivers send their whole init string on one line, far beyond 80 characters.
    Line(random_.Chance(10)
             ? "Send: AT &F E0 V1 &C1 &D2 \\N3 %C1 &K3 &Q5 &M4 &N0 S7=60 S11=55 S0=0 S95=47 W2 "
               "X4 L1 M1 S36=7 S46=138 S48=7"
             : "Send: AT &F E0 V1 &D2 &C1 W2 S95=47 S0=0");
    Line("Recv: OK");
    Line("Interpreted response: Ok");

    const int attempts = static_cast<int>(random_.Between(1, 4));
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (Dial()) {
            // Connection writes its own hang-up and closing lines, so the closing line below is
            // only for sessions in which no attempt got through.
            Connection();
            return;
        }
        Advance(random_.Between(5, 60) * kSecond);
    }
    Line("Closing modem.");
}

bool LargeLog::Dial() {
    Advance(random_.Between(5, 90));
    Line("Dialing.");
    Advance(random_.Between(1, 5));
    if (random_.Chance(25)) {
        Line("Send: ATDT*###*(##)######");
    } else {
        static constexpr std::string_view kHashes = "################";
        const auto digits = static_cast<std::size_t>(random_.Between(7, 12));
        // At most 12 of the 16 hashes are copied, so the command takes up to 22 of the 32 bytes.
        std::array<char, 32> command{};
        std::memcpy(command.data(), "Send: ATDT", 10);
        std::memcpy(command.data() + 10, kHashes.data(), digits);
        Line(std::string_view(command.data(), 10 + digits));
    }
    Advance(random_.Between(12, 45) * kSecond + random_.Between(0, 99));

    // Out of 100 dials about 80 connect, 10 are busy, 8 get no carrier and 2 no dial tone.
    const auto outcome = random_.Between(0, 99);
    if (outcome < 80) {
        return true;
    }
    if (outcome < 90) {
        Line("Recv: BUSY");
        Line("Interpreted response: Busy");
    } else if (outcome < 98) {
        Line("Recv: NO CARRIER");
        Line("Interpreted response: No Carrier");
    } else {
        Line("Recv: NO DIALTONE");
        Line("Interpreted response: No Dialtone");
    }
    Advance(random_.Between(1, 30));
    Line("Hanging up the modem.");
    Line("Hardware hangup by lowering DTR.");
    return false;
}

void LargeLog::Connection() {
    const int speed = kSpeeds[static_cast<std::size_t>(
        random_.Between(0, static_cast<std::int64_t>(kSpeeds.size()) - 1))];
    LineWithNumber("Recv: CONNECT ", static_cast<std::uint64_t>(speed), "");
    Line("Interpreted response: Connect");
    LineWithNumber("Connection established at ", static_cast<std::uint64_t>(speed), "bps.");
    Line("Error-control on.");
    Line("Data compression on.");

    const auto kind = random_.Between(0, 99);
    std::int64_t length;
    if (kind < 60) {
        length = random_.Between(10 * kSecond, 25 * kMinute);
    } else if (kind < 90) {
        length = random_.Between(25 * kMinute, 2 * kHour);
    } else if (kind < 99) {
        length = random_.Between(2 * kHour, 5 * kHour);
    } else {
        length = random_.Between(5 * kHour, 23 * kHour);
    }
    Advance(length);

    // Now and then the machine froze during a call: the log goes on with the next session.
    if (random_.Chance(1) && random_.Chance(50)) {
        // Two draws make this about one call in 200, and the second is drawn only when the first
        // succeeds. Merging them would shift the later draws and so change the log's bytes.
        return;
    }
    if (random_.Chance(15)) {
        Line("Remote modem hung up.");
    }
    Line("Hanging up the modem.");
    Line("Hardware hangup by lowering DTR.");
    Advance(random_.Between(20, 150));
    Line("Recv: NO CARRIER");
    Line("Interpreted response: No Carrier");
    Line("Session Statistics:");
    // The byte counts grow with the call: ten minutes are 60,000 centiseconds or 600 seconds, and
    // at 2000 bytes a second that gives 1,200,000 bytes read.
    const auto seconds = static_cast<std::uint64_t>(length / kSecond);
    LineWithNumber("               Reads : ",
                   seconds * static_cast<std::uint64_t>(random_.Between(200, 3500)), " bytes");
    LineWithNumber("               Writes: ",
                   seconds * static_cast<std::uint64_t>(random_.Between(20, 400)), " bytes");
    Advance(random_.Between(5, 60));
    Line("Closing modem.");
}

void LargeLog::Advance(std::int64_t centiseconds) {
    centisecond_ += centiseconds;
    // Carries whole days over: 23:59:59.50 is 8,639,950, and one second more gives 8,640,050,
    // which becomes the next day at 00:00:00.50.
    day_ += centisecond_ / kCentisecondsPerDay;
    centisecond_ %= kCentisecondsPerDay;
    day_ = std::min(day_, kLastDay);
}

void LargeLog::PutDatePrefix() {
    // The date text is made anew only when the day changes. prefixDay_ starts at -1, which no day
    // of the log equals, so the first line makes it too.
    if (prefixDay_ != day_) {
        prefixDate_ = DateTextOf(day_);
        prefixDay_ = day_;
    }
    Put(View(prefixDate_));
    Put(" ");
    Put(View(TimeTextOf(centisecond_)));
    Put(kEventSeparator);
}

// Does not check for room; Line has to flush first when the buffer is nearly full.
void LargeLog::Put(std::string_view text) {
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

void LargeLog::Line(std::string_view event) {
    if (Full()) {
        return;
    }
    // Flushing before the line keeps it whole within one chunk and lets Put copy without checks.
    if (used_ + kLongestLine > buffer_.size()) {
        Flush();
    }
    PutDatePrefix();
    Put(event);
    Put(kLineEnd);
    // The step may be zero, so neighbouring lines can carry the same time.
    Advance(random_.Between(0, 8));
}

// Builds the event in a local array without allocating. The two texts and up to 20 digits, enough
// for the largest 64-bit number, must fit in its 96 bytes.
void LargeLog::LineWithNumber(std::string_view before, std::uint64_t number,
                              std::string_view after) {
    std::array<char, 96> text{};
    std::memcpy(text.data(), before.data(), before.size());
    std::array<char, 20> digits{};
    std::size_t count = 0;
    // Digits come out lowest first and are copied back in reverse: 28800 is stored as 00882.
    // Testing at the end gives zero its one digit.
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    std::size_t length = before.size();
    while (count > 0) {
        text[length++] = digits[--count];
    }
    std::memcpy(text.data() + length, after.data(), after.size());
    Line(std::string_view(text.data(), length + after.size()));
}

void LargeLog::Flush() {
    if (used_ > 0) {
        (*sink_)(std::string_view(buffer_.data(), used_));
        // Moving the count from used_ to written_ leaves the sum that Full tests unchanged. The
        // sink's view is overwritten by the next lines, so it has to use the bytes before it
        // returns.
        written_ += used_;
        used_ = 0;
    }
}

}  // namespace quorvel::generator
