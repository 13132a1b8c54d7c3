#include <string>

#include "analysis/log_tail.h"
#include "analysis/read_log.h"
#include "analysis/token_search.h"

namespace quorvel {

namespace {

enum class LineClass { Dial, Connect, Mark173, Hangup, Other };

LineClass ClassOf(const TokenSearch& tokens, std::string_view line) {
    constexpr LineClass kClasses[] = {LineClass::Dial, LineClass::Connect, LineClass::Mark173,
                                      LineClass::Hangup, LineClass::Other};
    return kClasses[tokens.FirstFoundIn(line)];
}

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
    const std::string fromKey = DateKey(From);
    const std::string toKey = DateKey(To);
    // In the order that decides a line's class.
    const TokenSearch tokens(
        {settings.DialingToken, settings.ConnectToken, settings.Token173, settings.HangupToken});
    std::string_view line;
    std::string lineDateText;
    std::string lineKey;
    std::string callDateText;
    std::int32_t scratchHour = 0;
    std::int32_t scratchMinute = 0;
    bool dialPending = false;
    bool connected = false;
    bool used173 = false;
    CallTimes = TCallTimes{};

    while (LogFile.NextLine(line, kScanLineLength)) {
        ParseLine(line, scratchHour, scratchMinute, lineDateText);
        const LineClass lineClass = ClassOf(tokens, line);
        if (lineClass == LineClass::Other) {
            continue;
        }
        WriteDateKey(lineDateText, lineKey);
        const bool notBeforeFrom = lineKey >= fromKey;
        const bool inWindow = notBeforeFrom && lineKey <= toKey;
        // A *173* or hang-up line after To still belongs to a call connected inside the window.
        const bool lateLineTaken = notBeforeFrom && (lineKey <= toKey || !dialPending);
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
                ParseLine(line, CallTimes.StartHour, CallTimes.StartMinute, lineDateText);
                callDateText = lineDateText;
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
                    ParseLine(line, CallTimes.EndHour, CallTimes.EndMinute, lineDateText);
                    dialPending = false;
                    if (connected) {
                        const Real48 price = PriceCall(CallTimes, used173);
                        if (used173) {
                            Totals.DialTotal += SpanMinutes(CallTimes) > settings.Effect173
                                                    ? settings.DialPrice173
                                                    : settings.DialPrice;
                        }
                        AddCallLine(CallTimes, callDateText, price, used173);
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
}

}  // namespace quorvel
