#include <cstdint>
#include <optional>
#include <string>

#include "analysis/internal/parse_date_and_time.h"
#include "analysis/log_rewrite.h"
#include "analysis/log_tail.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"
#include "analysis/read_progress.h"
#include "analysis/reduced_log_writer.h"
#include "analysis/token_search.h"
#include "platform/interruption.h"

namespace quorvel {

namespace {

enum class LineClass { Dial, Connect, Mark173, Hangup, Other };

// The class of a line by the index of the first token found in it.
LineClass ClassOf(std::size_t token) {
    constexpr LineClass kClasses[] = {LineClass::Dial, LineClass::Connect, LineClass::Mark173,
                                      LineClass::Hangup, LineClass::Other};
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

// The line's DateKey as a number.
std::uint64_t LineKeyNumber(const DateField& date) {
    const char key[kKeyLength] = {date[6], date[7], date[8], date[9],
                                  date[0], date[1], date[3], date[4]};
    return KeyNumber({key, kKeyLength});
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

// A token that no line of at most kScanLineLength characters can hold.
bool CanNeverMatch(std::string_view token) {
    return token.empty() || token.size() > kScanLineLength ||
           token.find_first_of("\r\n\x1A") != std::string_view::npos;
}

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

bool TReadLog::PrepareReduction() {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    reduceThisRun_ = false;
    plannedReduction_ = Reduction::None;
    if (!settings.ReduceSize) {
        return true;
    }
    // Every line lacking such a token would be dropped, the token's own lines with them.
    if (const std::optional<std::string> token = UnmatchableToken(settings)) {
        dlgQuorvel_.ShowError("The log token \"" + *token +
                              "\" can never be found in a line of the modemlog, so the "
                              "modemlog is not reduced.");
        return true;
    }
    // Rewriting in place needs a descriptor that writes, and the lease allows no second one.
    const std::optional<FileStatus> named = StatusOfPath(settings.ModemLogPath);
    plannedReduction_ = named ? ReductionOf(settings.ModemLogPath, *named) : Reduction::None;
    logGuard_ = FileHandle(settings.ModemLogPath,
                           plannedReduction_ == Reduction::InPlace ? FileHandle::Access::ReadWrite
                                                                   : FileHandle::Access::Read,
                           *faults_);
    if (!logGuard_.IsOpen()) {
        return true;
    }
    if (!logGuard_.TryLock()) {
        logGuard_.Close();
        return false;
    }
    const std::optional<FileStatus> guarded = logGuard_.Status();
    const std::optional<FileStatus> scanned = LogFile.Status();
    reduceThisRun_ = guarded && scanned && guarded->identity == scanned->identity;
    return true;
}

bool TReadLog::OpenTempFileForScan() {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    tempGuard_ = FileHandle(settings.TempFilePath, FileHandle::Access::Create, *faults_);
    const std::optional<FileStatus> temp = tempGuard_.Status();
    const std::optional<FileStatus> log = LogFile.Status();
    // Emptying a "temporary file" that is the log itself would destroy the log; a device or
    // FIFO is no file to empty and erase; a temporary file that another run locks is in use.
    if (!temp || !temp->regular || (log && temp->identity == log->identity) ||
        !tempGuard_.TryLock()) {
        tempGuard_.Close();
        return false;
    }
    const std::optional<FileStatus> named = StatusOfPath(settings.TempFilePath);
    if (!named || named->identity != temp->identity ||
        OpenText(TempFile, settings.TempFilePath, 'w') != 0) {
        tempGuard_.Close();
        return false;
    }
    const std::optional<FileStatus> opened = TempFile.Status();
    if (!opened || opened->identity != temp->identity) {
        TempFile.CloseQuietly();
        tempGuard_.Close();
        return false;
    }
    return true;
}

void TReadLog::ScanLog(std::string_view From, std::string_view To) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const bool journalPending = JournalPending();
    if (journalPending || !PrepareReduction()) {
        // Another run that is reducing this log, or one that was interrupted, owns the
        // temporary file until it is done.
        dlgQuorvel_.ShowError(
            journalPending
                ? "An interrupted reduction of the modemlog is described in " +
                      JournalPathFor(settings.TempFilePath).string() +
                      ". This analysis does not reduce the modemlog and leaves the tempfile "
                      "alone."
                : "Another analysis is reducing the modemlog. This analysis does not reduce it "
                  "and leaves the tempfile alone.");
        try {
            ScanLines(From, To);
            LogFile.Close();
        } catch (...) {
            LogFile.CloseQuietly();
            throw;
        }
        return;
    }
    if (!OpenTempFileForScan()) {
        LogFile.CloseQuietly();
        logGuard_.Close();
        dlgQuorvel_.ShowError("Error! Could not create tempfile " +
                              dlgQuorvel_.CurrentSettings().TempFilePath +
                              ". Please ensure that the path and filename is valid.");
        dlgQuorvel_.ShowPage(kLogfileSetupPage);
        dlgQuorvel_.FocusPathField(PathField::TempFile);
        return;
    }
    if (reduceThisRun_ && plannedReduction_ == Reduction::Rename) {
        reducedLog_.emplace(settings.ModemLogPath, *faults_);
    }
    try {
        const ScanEnd end = ScanLines(From, To);
        scannedLog_ = DescribeScan(end);
        LogFile.Close();
        TempFile.Close();
    } catch (...) {
        LogFile.CloseQuietly();
        TempFile.CloseQuietly();
        reducedLog_.reset();
        logGuard_.Close();
        if (IsInterruption(std::current_exception())) {
            // Stopped on a signal, the run leaves the log as it was and nothing beside it.
            try {
                EraseOwnTempFile();
            } catch (const InOutError&) {
                // The run ends anyway; the next one empties the file.
            }
        }
        tempGuard_.Close();
        throw;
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
    if (!reduceThisRun_ || scanned.size == 0 || scanned.size == end.lastLineStart) {
        return scanned;
    }
    char lastByte = 0;
    try {
        if (logGuard_.ReadAt(scanned.size - 1, &lastByte, 1) != 1) {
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
    ScanEnd end;
    ReadProgress progress(dlgQuorvel_, LogFile);
    const bool handOutRecords = dlgQuorvel_.TakesRecords();

    // The lines with a token go to the temporary file as they are.
    ScanOutput output(TempFile, reducedLog_ ? &*reducedLog_ : nullptr);
    MarkedLines lines(LogFile, &tokens, kScanLineLength, LogChunks,
                      TempFile.IsOpen() ? &output : nullptr);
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
                    ++Totals.DayCalls[DayOfWeek(LogDate)];
                    dialPending = true;
                    if (handOutRecords) {
                        HandOutCountedLine(CountedLine::Kind::Dial, RecordDateOf(lineDate),
                                           scratchHour, scratchMinute, settings.DialPrice);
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
                        HandOutCountedLine(CountedLine::Kind::Connect, callWhen,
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
                        const Real48 price = PriceCall(CallTimes, used173);
                        if (used173) {
                            Totals.DialTotal += DialPriceOf(CallTimes, true);
                        }
                        AddCallLine(CallTimes, View(callDate), price, used173);
                        Totals.MinutesTotal += price.Value();
                        if (handOutRecords) {
                            HandOutPricedCall(callWhen, before, price, used173);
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
