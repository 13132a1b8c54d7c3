#include <optional>
#include <string>

#include "analysis/read_log.h"
#include "platform/number_format.h"

namespace quorvel {

namespace {

// Whatever ends a run, its files are closed and the hourglass goes away.
class RunScope {
public:
    RunScope(TReadLog& readLog, WindowServices& window) : readLog_(readLog), window_(window) {
        window_.SetHourglass(true);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope() {
        readLog_.LogFile.CloseQuietly();
        readLog_.TempFile.CloseQuietly();
        window_.SetHourglass(false);
    }

private:
    TReadLog& readLog_;
    WindowServices& window_;
};

}  // namespace

void TReadLog::Analyse(std::string_view From, std::string_view To) {
    const RunScope scope(*this, dlgQuorvel_);
    Totals = TTotals{};
    ExpMinutes = 0;
    CheapMinutes = 0;
    FreeMinutes = 0;
    const std::string& logPath = dlgQuorvel_.CurrentSettings().ModemLogPath;
    // A log that is half rewritten would give totals of lines that are there twice. This
    // comes before the log is opened for the scan: finishing the rewrite needs its lease.
    LogReduction reduction(ReductionSettingsOf(false), *faults_);
    const std::optional<std::string> unfinished = reduction.SettleInterruptedRewrite();
    ShowMessagesOf(reduction);
    if (unfinished) {
        dlgQuorvel_.ShowError(*unfinished);
        return;
    }
    if (OpenText(LogFile, logPath, 'r') != 0) {
        // A pipe is not opened, as reading it would wait for a writer.
        const std::optional<FileStatus> status = StatusOfPath(logPath);
        dlgQuorvel_.ShowError(
            status && status->pipeOrSocket
                ? "The modemlog " + logPath +
                      " is a pipe or socket, not a file. Please ensure that the path and "
                      "filename is valid. "
                : "The modemlog was not found. Please ensure that the path and filename is "
                  "valid. ",
            kHelpMissingLog);
        dlgQuorvel_.ShowPage(kLogfileSetupPage);
        dlgQuorvel_.FocusPathField(PathField::WinLogFile);
        return;
    }
    ScanLog(From, To);
    ShowTotals(Totals);
}

void TReadLog::ShowTotals(const TTotals& totals) {
    const RegionalSettings& regional = dlgQuorvel_.Regional();
    dlgQuorvel_.SetTotalText(TotalField::DialPrice,
                             FormatCurrency(totals.DialTotal.Value(), regional) + " (" +
                                 std::to_string(totals.Dials) + " dials)");
    dlgQuorvel_.SetTotalText(TotalField::MinutesPrice,
                             FormatCurrency(totals.MinutesTotal.Value(), regional) + " (" +
                                 std::to_string(totals.Connects) + " connects)");
    dlgQuorvel_.SetTotalText(
        TotalField::Total,
        FormatCurrency(totals.DialTotal.Value() + totals.MinutesTotal.Value(), regional));
}

}  // namespace quorvel
