#include <cstdint>
#include <string>

#include "analysis/internal/parse_date_and_time.h"
#include "analysis/log_tail.h"
#include "analysis/marked_lines.h"
#include "analysis/read_log.h"
#include "analysis/token_search.h"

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

}  // namespace

bool TReadLog::OpenTempFileForScan() {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    // Emptying a "temporary file" that is the log itself would destroy the log.
    if (IsSameFile(settings.TempFilePath, settings.ModemLogPath)) {
        return false;
    }
    return OpenText(TempFile, settings.TempFilePath, 'w') == 0;
}

void TReadLog::ScanLog(std::string_view From, std::string_view To) {
    if (!OpenTempFileForScan()) {
        LogFile.CloseQuietly();
        dlgQuorvel_.ShowError("Error! Could not create tempfile " +
                              dlgQuorvel_.CurrentSettings().TempFilePath +
                              ". Please ensure that the path and filename is valid.");
        dlgQuorvel_.ShowPage(kLogfileSetupPage);
        dlgQuorvel_.FocusPathField(PathField::TempFile);
        return;
    }
    try {
        ScanLines(From, To);
        scannedLog_ = DescribeScannedLog(LogFile.Path(), LogFile.Position());
        LogFile.Close();
        TempFile.Close();
    } catch (...) {
        LogFile.CloseQuietly();
        TempFile.CloseQuietly();
        throw;
    }
    CopyBack();
}

void TReadLog::ScanLines(std::string_view From, std::string_view To) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const DateWindow window(DateKey(From), DateKey(To));
    // In the order that decides a line's class.
    const TokenSearch tokens(
        {settings.DialingToken, settings.ConnectToken, settings.Token173, settings.HangupToken});
    DateField callDate{};
    std::int32_t scratchHour = 0;
    std::int32_t scratchMinute = 0;
    bool dialPending = false;
    bool connected = false;
    bool used173 = false;
    CallTimes = TCallTimes{};

    MarkedLines lines(LogFile, &tokens, kScanLineLength, LogChunks);
    MarkedLine marked;
    while (lines.Next(marked)) {
        const std::string_view line = marked.text;
        ParseDateAndTime(line, scratchHour, scratchMinute);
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
                }
                break;
            case LineClass::Connect:
                ParseDateAndTime(line, CallTimes.StartHour, CallTimes.StartMinute);
                callDate = lineDate;
                if (inWindow) {
                    dialPending = false;
                    connected = true;
                    ++Totals.Connects;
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
                        const Real48 price = PriceCall(CallTimes, used173);
                        if (used173) {
                            Totals.DialTotal += DialPriceOf(CallTimes, true);
                        }
                        AddCallLine(CallTimes, View(callDate), price, used173);
                        Totals.MinutesTotal += price.Value();
                        connected = false;
                        used173 = false;
                    }
                }
                break;
            case LineClass::Other:
                break;
        }
        TempFile.WriteLine(line);
    }
    LogFile.Seek(lines.End());
}

}  // namespace quorvel
