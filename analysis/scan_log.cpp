#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/call_price.h"
#include "analysis/calls_ahead.h"
#include "analysis/clamped.h"
#include "analysis/internal/line_layout.h"
#include "analysis/internal/parse_date_and_time.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"
#include "analysis/read_progress.h"
#include "analysis/token_search.h"
#include "platform/interruption.h"
#include "platform/settings_directory.h"

namespace quorvel {

namespace {

enum class LineClass { Dial, Connect, Mark173, Hangup, Other };

// The class of a line by the index of the first token found in it.
LineClass ClassOf(std::size_t token) {
    static constexpr LineClass kClasses[] = {LineClass::Dial, LineClass::Connect,
                                             LineClass::Mark173, LineClass::Hangup,
                                             LineClass::Other};
    return kClasses[token];
}

constexpr std::size_t kKeyLength = 8;

// Up to eight key characters as a big-endian number, zeros past the key's end: keys of eight
// characters order as their texts do.
std::uint64_t KeyNumber(std::string_view key) {
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < kKeyLength; ++i) {
        number = number << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    return number;
}

// The line's DateKey as a number, from two loads of the date text: the reader does this for
// every token line, and a key built a byte at a time on the stack stalls its loads.
std::uint64_t LineKeyNumber(const DateField& date) {
    static_assert(kMonthPosition == 0 && kDayPosition == 3 && kYearPosition == 6);
    std::uint64_t head;  // MM-DD-YY, the first character lowest
    std::uint16_t tail;  // YY
    std::memcpy(&head, date.data(), sizeof head);
    std::memcpy(&tail, date.data() + sizeof head, sizeof tail);
    const auto byte = [](std::uint64_t bytes, int index) { return (bytes >> (8 * index)) & 0xff; };
    return byte(head, 6) << 56 | byte(head, 7) << 48 | byte(tail, 0) << 40 | byte(tail, 1) << 32 |
           byte(head, 0) << 24 | byte(head, 1) << 16 | byte(head, 3) << 8 | byte(head, 4);
}

// The From..To window over line keys as numbers, deciding as the key texts compare. A From or
// To key may be shorter than a line's: a line key that begins with it is the greater text.
class DateWindow {
public:
    DateWindow(std::string_view fromKey, std::string_view toKey)
        : from_(KeyNumber(fromKey)), last_(KeyNumber(toKey)) {
        // A line key is not after a shorter To key only when it is below it in its own length.
        if (toKey.size() < kKeyLength) {
            anyNotAfterTo_ = last_ != 0;
            --last_;
        }
    }

    bool NotBeforeFrom(std::uint64_t lineKey) const { return lineKey >= from_; }
    bool NotAfterTo(std::uint64_t lineKey) const { return anyNotAfterTo_ && lineKey <= last_; }

private:
    std::uint64_t from_;
    std::uint64_t last_;  // the greatest line key not after To
    bool anyNotAfterTo_ = true;
};

// DayOfWeek, for dial after dial on the same date.
class WeekdayOfLastDate {
public:
    int Of(DateValue date) {
        if (!known_ || std::bit_cast<std::uint64_t>(date) != std::bit_cast<std::uint64_t>(date_)) {
            date_ = date;
            weekday_ = DayOfWeek(date);
            known_ = true;
        }
        return weekday_;
    }

private:
    bool known_ = false;
    DateValue date_ = 0.0;
    int weekday_ = 0;
};

// The text of the first token that can never match, if any.
std::optional<std::string> UnmatchableToken(const Settings& settings) {
    for (const std::string* token : {&settings.DialingToken, &settings.ConnectToken,
                                     &settings.Token173, &settings.HangupToken}) {
        if (CanNeverMatch(*token)) {
            return *token;
        }
    }
    return std::nullopt;
}

// The temporary file, and the reduced log while this run writes one.
class ScanOutput final : public TokenLinesSink {
public:
    ScanOutput(TextFile& temp, ReducedLogWriter* reduced) : temp_(temp), reduced_(reduced) {}

    void Write(std::string_view lines) override {
        temp_.Write(lines);
        if (reduced_ != nullptr) {
            reduced_->Write(lines);
        }
    }

private:
    TextFile& temp_;
    ReducedLogWriter* reduced_;
};

}  // namespace

Real48 TReadLog::TakeCallAhead(const CallAhead& call, std::string_view lineText, bool Is173) {
    const CallAhead::Priced& priced = call.priced[Is173 ? 1 : 0];
    AddClamped(FreeMinutes, call.split.free);
    AddChargedMinutes(call.split, call.cheapDay);
    if (Is173) {
        Totals.DialTotal += priced.dialPrice;
    }
    dlgQuorvel_.AppendLine(lineText);
    Totals.MinutesTotal += priced.price;
    return priced.price;
}

bool CanNeverMatch(std::string_view token) {
    return token.empty() || token.size() > kScanLineLength ||
           token.find_first_of("\r\n\x1A") != std::string_view::npos;
}

ReductionSettings TReadLog::ReductionSettingsOf(bool reduce) const {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    return {settings.ModemLogPath, settings.TempFilePath, reduce, StateDirectory(),
            kScanLineLength};
}

void TReadLog::ShowMessagesOf(LogReduction& reduction) {
    for (const std::string& message : reduction.TakeMessages()) {
        dlgQuorvel_.ShowError(message);
    }
}

void TReadLog::ScanLog(std::string_view From, std::string_view To) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    bool reduce = settings.ReduceSize;
    // Every line lacking such a token would be dropped, the token's own lines with them.
    if (const std::optional<std::string> token = UnmatchableToken(settings); reduce && token) {
        dlgQuorvel_.ShowError("The log token \"" + *token +
                              "\" can never be found in a line of the modemlog, so the "
                              "modemlog is not reduced.");
        reduce = false;
    }
    // A fresh account has no settings folder yet, where the temporary file lies by default.
    if (const std::filesystem::path folder = SettingsDirectory();
        std::filesystem::path(settings.TempFilePath).parent_path() == folder) {
        CreateSettingsDirectory(folder);
    }
    reduction_.emplace(ReductionSettingsOf(reduce), *faults_);
    const LogReduction::Start start = reduction_->Begin(LogFile, TempFile);
    ShowMessagesOf(*reduction_);
    if (start == LogReduction::Start::TempRefused) {
        LogFile.CloseQuietly();
        reduction_.reset();
        dlgQuorvel_.ShowPage(kLogfileSetupPage);
        dlgQuorvel_.FocusPathField(PathField::TempFile);
        return;
    }
    if (start == LogReduction::Start::OtherRun) {
        // Another run that is reducing this log owns the temporary file until it is done.
        dlgQuorvel_.ShowError(
            "Another analysis is reducing the modemlog. This analysis does not reduce it and "
            "leaves the tempfile alone.");
    }
    try {
        const ScanEnd end = ScanLines(From, To);
        scannedLog_ = DescribeScan(end);
        LogFile.Close();
        TempFile.Close();
    } catch (...) {
        LogFile.CloseQuietly();
        TempFile.CloseQuietly();
        // Stopped on a signal, the run leaves the log as it was and nothing beside it.
        reduction_->Abandon(IsInterruption(std::current_exception()));
        reduction_.reset();
        throw;
    }
    if (start == LogReduction::Start::OtherRun) {
        reduction_.reset();
        return;
    }
    CopyBack();
}

std::optional<ScannedLog> TReadLog::DescribeScan(const ScanEnd& end) const {
    const std::optional<FileStatus> status = LogFile.Status();
    if (!status) {
        return std::nullopt;
    }
    // What lies beyond the bytes the scan consumed is carried over as it is: whatever follows
    // a 0x1A, and a last line that has no line end yet, which a writer may still complete.
    ScannedLog scanned{*status, LogFile.Position(), false};
    if (!reduction_ || !reduction_->Reduces() || scanned.size == 0 ||
        scanned.size == end.lastLineStart) {
        return scanned;
    }
    char lastByte = 0;
    try {
        if (LogFile.ReadAt(scanned.size - 1, &lastByte, 1) != 1) {
            return std::nullopt;
        }
    } catch (const InOutError&) {
        return std::nullopt;
    }
    if (lastByte != '\r' && lastByte != '\n') {
        scanned.size = end.lastLineStart;
        scanned.dropLastTempLine = end.anyTempLine && end.lastTempLineStart == end.lastLineStart;
    }
    return scanned;
}

TReadLog::ScanEnd TReadLog::ScanLines(std::string_view From, std::string_view To) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const DateWindow window(DateKey(From), DateKey(To));
    // In the order that decides a line's class.
    const TokenSearch tokens(
        {settings.DialingToken, settings.ConnectToken, settings.Token173, settings.HangupToken});
    DateField callDate{};
    RecordDate callWhen;
    std::int32_t scratchHour = 0;
    std::int32_t scratchMinute = 0;
    bool dialPending = false;
    bool connected = false;
    bool used173 = false;
    CallTimes = TCallTimes{};
    WeekdayOfLastDate weekdays;
    ScanEnd end;
    ReadProgress progress(dlgQuorvel_, LogFile);
    const bool handOutRecords = dlgQuorvel_.TakesRecords();

    // The lines with a token go to the temporary file as they are.
    ScanOutput output(TempFile, reduction_ ? reduction_->ReducedLog() : nullptr);
    // With extended information PriceCall writes lines of its own as it prices: such a run
    // prices every call here.
    std::optional<CallsAhead> callsAhead;
    if (!dlgQuorvel_.IsExtInfoChecked()) {
        callsAhead.emplace(TariffNow(), dlgQuorvel_.Regional());
    }
    MarkedLines lines(LogFile, &tokens, kScanLineLength, LogChunks,
                      TempFile.IsOpen() ? &output : nullptr, callsAhead ? &*callsAhead : nullptr);
    MarkedLine marked;
    while (lines.Next(marked)) {
        const std::string_view line = marked.text;
        progress.Check(marked.offset);
        ParseMarkedLine(marked, scratchHour, scratchMinute);
        const LineClass lineClass = ClassOf(marked.token);
        if (lineClass == LineClass::Other) {
            continue;
        }
        const DateField lineDate = DateFieldOf(line);
        const std::uint64_t lineKey = LineKeyNumber(lineDate);
        const bool notBeforeFrom = window.NotBeforeFrom(lineKey);
        const bool notAfterTo = window.NotAfterTo(lineKey);
        const bool inWindow = notBeforeFrom && notAfterTo;
        // A *173* or hang-up line after To still belongs to a call connected inside the window.
        const bool lateLineTaken = notBeforeFrom && (notAfterTo || !dialPending);
        switch (lineClass) {
            case LineClass::Dial:
                if (inWindow && !dialPending) {
                    Totals.DialTotal += settings.DialPrice;
                    ++Totals.Dials;
                    ++Totals.DayCalls[weekdays.Of(LogDate)];
                    dialPending = true;
                    if (handOutRecords) {
                        HandOutCountedLine(CountedLine::Kind::Dial, lineDate, scratchHour,
                                           scratchMinute, settings.DialPrice);
                    }
                }
                break;
            case LineClass::Connect:
                ParseDateAndTime(line, CallTimes.StartHour, CallTimes.StartMinute);
                callDate = lineDate;
                if (handOutRecords) {
                    callWhen = RecordDateOf(callDate);
                }
                if (inWindow) {
                    dialPending = false;
                    connected = true;
                    ++Totals.Connects;
                    if (handOutRecords) {
                        HandOutCountedLine(CountedLine::Kind::Connect, callDate,
                                           CallTimes.StartHour, CallTimes.StartMinute, 0.0);
                    }
                }
                break;
            case LineClass::Mark173:
                if (lateLineTaken) {
                    dialPending = false;
                    used173 = true;
                }
                break;
            case LineClass::Hangup:
                if (lateLineTaken) {
                    ParseDateAndTime(line, CallTimes.EndHour, CallTimes.EndMinute);
                    dialPending = false;
                    if (connected) {
                        const MinuteCounts before = CurrentMinuteCounts();
                        const CallAhead* ahead =
                            callsAhead ? callsAhead->At(lines.Slot(), lines.Index()) : nullptr;
                        if (ahead != nullptr && ahead->Fits(CallTimes, callDate, LogDate) &&
                            ahead->priced[used173 ? 1 : 0].ready) {
                            const CallAhead::Priced& priced = ahead->priced[used173 ? 1 : 0];
                            const Real48 price = TakeCallAhead(
                                *ahead, callsAhead->LineText(lines.Slot(), priced), used173);
                            if (handOutRecords) {
                                HandOutPricedCall(callWhen, before, price, used173,
                                                  priced.dialPrice, priced.linePrice);
                            }
                        } else {
                            const Real48 price = PriceCall(CallTimes, used173);
                            if (used173) {
                                Totals.DialTotal += DialPriceOf(CallTimes, true);
                            }
                            AddCallLine(CallTimes, View(callDate), price, used173);
                            Totals.MinutesTotal += price;
                            if (handOutRecords) {
                                HandOutPricedCall(callWhen, before, price, used173,
                                                  DialPriceOf(CallTimes, used173),
                                                  LinePriceOf(CallTimes, price, used173));
                            }
                        }
                        connected = false;
                        used173 = false;
                    }
                }
                break;
            case LineClass::Other:
                break;
        }
        if (TempFile.IsOpen()) {
            end.lastTempLineStart = marked.offset;
            end.anyTempLine = true;
        }
    }
    LogFile.Seek(lines.End());
    end.lastLineStart = lines.LastLineStart();
    return end;
}

}  // namespace quorvel
