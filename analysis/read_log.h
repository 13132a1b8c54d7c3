#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/date_field.h"
#include "analysis/log_chunking.h"
#include "analysis/window_services.h"
#include "platform/date.h"
#include "platform/file_faults.h"
#include "platform/file_handle.h"
#include "platform/real48.h"
#include "platform/text_file.h"
#include "reduction/log_reduction.h"

namespace quorvel {

// Money and call counts of one analysis run. Counts are unsigned 32-bit so that very large
// logs do not wrap.
struct TTotals {
    Real48 DialTotal;
    Real48 MinutesTotal;
    std::uint32_t Dials = 0;
    std::uint32_t Connects = 0;
    std::array<std::uint32_t, 8> DayCalls{};  // index 1 = Sunday .. 7 = Saturday; 0 unused
};

// Times of day of the current call, from its connect and hang-up lines.
struct TCallTimes {
    std::int32_t StartHour = 0;
    std::int32_t StartMinute = 0;
    std::int32_t EndHour = 0;
    std::int32_t EndMinute = 0;
};

// Minute index of a time of day: hour * 60 + minute; 1440 stands for 24:00.
inline constexpr int kMinutesPerDay = 1440;

// Characters of a log line that the scan keeps.
inline constexpr std::size_t kScanLineLength = 80;

// A token that no line the scan keeps can hold; one such token turns the reduction off.
bool CanNeverMatch(std::string_view token);

struct MarkedLine;
struct Tariff;
struct MinuteSplit;
struct CallAhead;

// The analyser. It reaches the Settings and everything it shows through the window it is
// given, at the moment of use. Failures: ParseLine and PriceCall report their own; file
// errors of the scan pass to the caller as InOutError (Failure).
class TReadLog {
public:
    explicit TReadLog(WindowServices& dlgQuorvel, const FileFaults& faults = NoFileFaults());
    TReadLog(const TReadLog&) = delete;
    TReadLog& operator=(const TReadLog&) = delete;

    // Rebuilds RateMap from the cheap period of the Settings. A period text that is not a
    // whole number throws; every minute then stays at the normal rate.
    void Init();

    // A call's length in whole minutes, both ends counted; one midnight allowed for.
    static std::int32_t CallSpan(std::int32_t startHour, std::int32_t startMinute,
                                 std::int32_t endHour, std::int32_t endMinute);
    static std::int32_t CallSpan(TCallTimes times);

    // Takes date text, hour and minute from a log line; reports every failure as a line of the
    // information window and never throws. Hour and Minute change only on success.
    void ParseLine(std::string_view Line, std::int32_t& Hour, std::int32_t& Minute,
                   std::string& DateText);

    // The call's minute price without the dial price; adds to the minute counters.
    Real48 PriceCall(TCallTimes times, bool Is173);
    void AddCallLine(TCallTimes times, std::string_view DateText, Real48 Price, bool Is173);
    static std::string HoursMinutes(std::int32_t minutes);

    // Opens `file` at `path`: mode 'r' or 'w'; never throws; 0 or -1.
    static int OpenText(TextFile& file, const std::filesystem::path& path, char mode);

    void ScanLog(std::string_view From, std::string_view To);
    void CopyBack();

    // One analysis run over the date window From..To (MM-DD-YYYY texts, or empty).
    void Analyse(std::string_view From, std::string_view To);
    void ShowTotals(const TTotals& totals);

    // Finishes a reduction in place of the log that a crash or another program's open
    // interrupted, where this user's journal of it can be trusted; tells about journals that
    // are not acted on.
    void FinishInterruptedReduction();

    // Fills both lists with the log's date texts, one entry per run of equal dates.
    void FillDateLists(DateList& FromList, DateList& ToList);

    std::int32_t CheapMinutes = 0;
    std::int32_t ExpMinutes = 0;
    std::int32_t FreeMinutes = 0;
    TTotals Totals;
    TextFile LogFile;
    TextFile TempFile;
    TCallTimes CallTimes;
    DateValue LogDate = 0.0;
    std::array<std::uint8_t, kMinutesPerDay + 1> RateMap{};
    // How the scan and the date lists split the log to read it on several threads.
    LogChunking LogChunks;

private:
    // CallSpan without the clamp into 32 bits.
    static std::int64_t SpanMinutes(TCallTimes times);
    // The tariff of the Settings now, over RateMap.
    Tariff TariffNow() const;
    // Adds a call's charged minutes to the counters: all of them cheap on a cheap day.
    void AddChargedMinutes(const MinuteSplit& split, bool cheapDay);
    // The start price of a call: the *173* one once the whole call outlasts Effect173.
    double DialPriceOf(TCallTimes times, bool Is173) const;
    void CountNormalMinutesPerDay();
    // ParseLine without giving the date text, which the line itself holds (DateFieldOf). The
    // scan and the date lists call it for every line; its inline fast path lies in
    // analysis/internal/parse_date_and_time.h, so that changing it rebuilds only the analyser.
    inline void ParseDateAndTime(std::string_view Line, std::int32_t& Hour, std::int32_t& Minute);
    void ParseDateAndTimeInFull(std::string_view Line, std::int32_t& Hour, std::int32_t& Minute);
    // ParseDateAndTime for a line given by MarkedLines, whose repeats change nothing but add
    // its error lines once more each.
    inline void ParseMarkedLine(const MarkedLine& marked, std::int32_t& Hour, std::int32_t& Minute);
    void ParseRepeatedLine(const MarkedLine& marked, std::int32_t& Hour, std::int32_t& Minute);
    // The error line of the last broken text of one field: a broken log repeats the same text
    // on line after line, and its line is made once.
    struct FailedField {
        std::string text;
        std::optional<std::string> line;
    };
    // Appends the error line again when `text` is the one that failed last; false otherwise.
    bool RepeatFieldError(const FailedField& failed, std::string_view text);
    void AppendFieldError(FailedField& failed, std::string_view text,
                          std::string (*lineFor)(std::string_view));
    // Appends a field's error line, and gathers it for ParseRepeatedLine.
    void AppendErrorLine(const std::string& line);
    // Converts the ten-character date text into LogDate, or reports why it cannot.
    void ReadLogDate(std::string_view dateText);
    // ParseLine's general conversion of the hour and minute fields, with its error lines.
    void ReadTime(std::array<char, 2> hourText, std::array<char, 2> minuteText, std::int32_t& Hour,
                  std::int32_t& Minute);
    // The scan's records for the window (call_records.cpp), made after the line's parse.
    // Inline, so that a record's date is made where it is kept: a copy of one just made waits
    // for its parts to reach memory.
    RecordDate RecordDateOf(const DateField& date) const {
        // The parse just converted the line's date text when it was valid, so a valid text is
        // the one it converted last.
        const bool valid =
            hasConvertedDate_ && SameDateText(date.data(), convertedDateText_.data());
        return {View(date), valid ? std::optional<DateValue>(LogDate) : std::nullopt, LogDate};
    }
    void HandOutCountedLine(CountedLine::Kind kind, const DateField& date, std::int32_t hour,
                            std::int32_t minute, double dialPrice);
    struct MinuteCounts {
        std::int32_t normal, cheap, free;
    };
    MinuteCounts CurrentMinuteCounts() const { return {ExpMinutes, CheapMinutes, FreeMinutes}; }
    // `before` are the minute counters before the call was priced; the prices are those of
    // its call line.
    void HandOutPricedCall(const RecordDate& when, MinuteCounts before, Real48 price, bool Is173,
                           double dialPrice, Real48 linePrice);
    // What PriceCall, the scan's *173* start price and AddCallLine do for a call that a marking
    // thread priced ahead with the same times, date text and LogDate; gives its minute price.
    Real48 TakeCallAhead(const CallAhead& call, std::string_view lineText, bool Is173);
    // The call line's amount: the minute price and the call's start price, stored.
    Real48 LinePriceOf(TCallTimes times, Real48 Price, bool Is173) const;
    // Where the last lines of a scan began in the log: the last line read and the last line
    // written to the temporary file.
    struct ScanEnd {
        std::uint64_t lastLineStart = 0;
        std::uint64_t lastTempLineStart = 0;
        bool anyTempLine = false;
    };
    ScanEnd ScanLines(std::string_view From, std::string_view To);
    std::optional<ScannedLog> DescribeScan(const ScanEnd& end) const;
    // What the reduction takes from the Settings now; `reduce` may turn it off.
    ReductionSettings ReductionSettingsOf(bool reduce) const;
    void ShowMessagesOf(LogReduction& reduction);

    const FileFaults* faults_;
    WindowServices& dlgQuorvel_;
    // From the start of a scan to the end of its copy-back.
    std::optional<LogReduction> reduction_;
    // RateMap entries 0..1439 that are 1, counted whenever the map is rebuilt.
    std::int64_t normalMinutesPerDay_ = 0;
    // The last valid date text ParseLine converted, and its date: a log repeats one date text
    // for many lines in a row.
    DateField convertedDateText_{};
    DateValue convertedDate_ = 0.0;
    bool hasConvertedDate_ = false;
    // The log as the last scan left it; the copy-back carries over what another program
    // appended since. Nothing when no scan ran before the copy-back or the log cannot be told.
    std::optional<ScannedLog> scannedLog_;
    std::string callLineText_;  // AddCallLine's storage, kept between calls
    FailedField failedDate_;
    FailedField failedHour_;
    FailedField failedMinute_;
    // The error lines of one ParseDateAndTime, gathered only while ParseRepeatedLine runs.
    struct ParseErrorLines {
        std::array<std::string_view, 3> lines;
        std::size_t count = 0;
    };
    ParseErrorLines* parseErrorLines_ = nullptr;
};

// YYYYMMDD from an MM-DD-YYYY text; a shorter text gives a shorter key.
std::string DateKey(std::string_view dateText);

// TReadLog::HoursMinutes for any count: the statistics sum three 32-bit counters.
std::string HoursMinutesText(std::int64_t minutes);

}  // namespace quorvel
