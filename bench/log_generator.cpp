/*
 * Makes a modem log with dial-up sessions whose times and outcomes come from a seeded random
 * sequence. The constructor turns the wanted size into a mean pause between sessions; Write then
 * runs sessions until the log is full and flushes the rest. Line puts the current clock before an
 * event and then moves the clock on, so events must be written in the order they happen. Text
 * gathers in one buffer, which Flush hands to the sink. An added or moved random draw changes the
 * log that a seed gives.
 */
#include "bench/log_generator.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvel::bench {

namespace {

constexpr std::size_t kBufferBytes = 8u << 20;
// Line keeps this much of the buffer free: clock, event and line end must fit in it together, as
// nothing later checks.
constexpr std::size_t kLongestLine = 256;
constexpr std::int64_t kCentisecondsPerDay = 24 * 60 * 60 * 100;
constexpr std::int64_t kSecond = 100;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
// What one session takes in the log on average; only used to spread the dates.
constexpr std::uint64_t kMeanSessionBytes = 900;
constexpr std::int64_t kMeanCallSeconds = 50 * 60;

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Days since 1970-01-01 in the proleptic Gregorian calendar, both ways.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Counting years from March puts the leap day last, so the month lengths before it follow one
    // formula. 1 January 1996 becomes month 10 of 1995: day of year 306, day of era 144576 in era
    // 4, and 584388 + 144576 - 719468 = 9496.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year; the last term
    // keeps day 146096, the era's final leap day, in year 399.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr std::int64_t kFirstDay = DaysFromCivil(1996, 1, 1);
constexpr std::int64_t kLastDay = DaysFromCivil(9999, 12, 31);
static_assert(CivilFromDays(kLastDay).year == 9999 && CivilFromDays(kLastDay).day == 31);

void PutTwoDigits(char* out, std::int64_t value) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

constexpr std::array<int, 6> kSpeeds = {14400, 19200, 26400, 28800, 31200, 33600};

}  // namespace

std::uint64_t LogGenerator::Random::Next() {
    // splitmix64: fast, and good enough to look irregular.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends can come out, and high must not lie below low: Between(5, 4) would make the width 0
// and divide by it.
std::int64_t LogGenerator::Random::Between(std::int64_t low, std::int64_t high) {
    const auto width = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(Next() % width);
}

bool LogGenerator::Random::Chance(int percent) { return Between(0, 99) < percent; }

LogGenerator::LogGenerator(std::uint64_t seed, std::uint64_t sizeBytes)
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
    // The lower bound of 60 keeps Session's range of 60 to 2 * mean - 60 from turning empty. For
    // 18,000,000,000 bytes there are 20,000,000 sessions of 12,627 seconds each, which leaves a
    // pause of 9,627; at ten times the size the signed difference is negative and becomes 60.
    meanPauseSeconds_ = std::clamp<std::int64_t>(perSession - kMeanCallSeconds, 60, 4 * 3600);
    centisecond_ = random_.Between(8 * kHour, 22 * kHour);
}

std::uint64_t LogGenerator::Write(const Sink& sink) {
    sink_ = &sink;
    while (!Full()) {
        Session();
    }
    Flush();
    sink_ = nullptr;
    return written_;
}

void LogGenerator::Session() {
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
        // A connected call writes its own ending, so the session is over; only when every attempt
        // failed is the modem closed below.
        if (Dial()) {
            Connection();
            return;
        }
        Advance(random_.Between(5, 60) * kSecond);
    }
    Line("Closing modem.");
}

bool LogGenerator::Dial() {
    Advance(random_.Between(5, 90));
    Line("Dialing.");
    Advance(random_.Between(1, 5));
    if (random_.Chance(25)) {
        Line("Send: ATDT*###*(##)######");
    } else {
        static constexpr std::string_view kHashes = "################";
        const auto digits = static_cast<std::size_t>(random_.Between(7, 12));
        std::array<char, 32> command{};
        // The fixed part is 10 characters and the number at most 12, so 22 of the 32 bytes are
        // used.
        std::memcpy(command.data(), "Send: ATDT", 10);
        std::memcpy(command.data() + 10, kHashes.data(), digits);
        Line(std::string_view(command.data(), 10 + digits));
    }
    Advance(random_.Between(12, 45) * kSecond + random_.Between(0, 99));

    // Of 100 draws about 80 connect, 10 are busy, 8 find no carrier and 2 no dial tone.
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

void LogGenerator::Connection() {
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
        // Without the closing lines the session has a start and no end. The two draws make this
        // about one call in 200.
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
    // The byte counts grow with the call: 25 minutes are 150,000 centiseconds, so 1,500 seconds
    // and 300,000 to 5,250,000 bytes read.
    const auto seconds = static_cast<std::uint64_t>(length / kSecond);
    LineWithNumber("               Reads : ",
                   seconds * static_cast<std::uint64_t>(random_.Between(200, 3500)), " bytes");
    LineWithNumber("               Writes: ",
                   seconds * static_cast<std::uint64_t>(random_.Between(20, 400)), " bytes");
    Advance(random_.Between(5, 60));
    Line("Closing modem.");
}

// Carries full days over into day_, so centisecond_ stays below a day. Steps must not be negative.
// The day stops at 9999-12-31, as the date prefix has room for a four-digit year only.
void LogGenerator::Advance(std::int64_t centiseconds) {
    centisecond_ += centiseconds;
    day_ += centisecond_ / kCentisecondsPerDay;
    centisecond_ %= kCentisecondsPerDay;
    day_ = std::min(day_, kLastDay);
}

void LogGenerator::PutDatePrefix() {
    if (prefixDay_ != day_) {
        const CivilDate date = CivilFromDays(day_);
        PutTwoDigits(datePrefix_, date.month);
        datePrefix_[2] = '-';
        PutTwoDigits(datePrefix_ + 3, date.day);
        datePrefix_[5] = '-';
        PutTwoDigits(datePrefix_ + 6, date.year / 100);
        PutTwoDigits(datePrefix_ + 8, date.year % 100);
        datePrefix_[10] = ' ';
        prefixDay_ = day_;
    }
    char* out = buffer_.data() + used_;
    std::memcpy(out, datePrefix_, sizeof datePrefix_);
    out += sizeof datePrefix_;
    // A clock value of 7,838,905 is 78,389 seconds and 5 hundredths, written as 21:46:29.05.
    const std::int64_t seconds = centisecond_ / kSecond;
    PutTwoDigits(out, seconds / 3600);
    out[2] = ':';
    PutTwoDigits(out + 3, seconds / 60 % 60);
    out[5] = ':';
    PutTwoDigits(out + 6, seconds % 60);
    out[8] = '.';
    PutTwoDigits(out + 9, centisecond_ % kSecond);
    std::memcpy(out + 11, " - ", 3);
    used_ += sizeof datePrefix_ + 14;
}

void LogGenerator::Put(std::string_view text) {
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

void LogGenerator::Line(std::string_view event) {
    // Checked before a line starts, so the log may stop in mid-session but ends on a whole line.
    if (Full()) {
        return;
    }
    // Flushing only between lines gives the sink whole lines in each block.
    if (used_ + kLongestLine > buffer_.size()) {
        Flush();
    }
    PutDatePrefix();
    Put(event);
    Put("\r\n");
    Advance(random_.Between(0, 8));
}

void LogGenerator::LineWithNumber(std::string_view before, std::uint64_t number,
                                  std::string_view after) {
    // The text before, up to 20 digits and the text after have to fit in these 96 bytes together.
    std::array<char, 96> text{};
    std::memcpy(text.data(), before.data(), before.size());
    std::array<char, 20> digits{};
    std::size_t count = 0;
    // Digits come out last first and are copied back in reverse: 33600 is stored as 00633. The
    // loop runs at least once, so 0 gives one digit.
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

// Needs sink_, so it may run only inside Write. The sink must be done with the text, or have
// copied it, when it returns, as the buffer is filled again from the start.
void LogGenerator::Flush() {
    if (used_ > 0) {
        (*sink_)(std::string_view(buffer_.data(), used_));
        written_ += used_;
        used_ = 0;
    }
}

}  // namespace quorvel::bench
