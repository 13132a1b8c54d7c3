#include <optional>
#include <string>
#include <utility>

#include "analysis/log_tail.h"
#include "analysis/read_log.h"
#include "platform/failure.h"
#include "platform/file_replacement.h"

namespace quorvel {

namespace {

// A failure of the temporary file, told apart from failures of the new log.
struct TempFileFault {};

template <typename Operation>
auto OnTempFile(Operation operation) {
    try {
        return operation();
    } catch (const InOutError&) {
        throw TempFileFault{};
    }
}

}  // namespace

void TReadLog::CopyBack() {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    const std::optional<ScannedLog> scanned = std::exchange(scannedLog_, std::nullopt);
    if (!settings.ReduceSize) {
        return;
    }
    const std::string eraseFailure = "Error! Could not erase tempfile " + settings.TempFilePath;
    std::string failure;
    try {
        if (!ReplaceLogFromTempFile(scanned)) {
            failure = eraseFailure;
        }
    } catch (const Failure& error) {
        failure = std::string("Tempfile error: ") + error.what();
    }
    TempFile.CloseQuietly();
    try {
        EraseFile(settings.TempFilePath);
    } catch (const InOutError&) {
        if (failure.empty()) {
            failure = eraseFailure;
        }
    }
    if (!failure.empty()) {
        dlgQuorvel_.ShowError(failure);
    }
}

bool TReadLog::ReplaceLogFromTempFile(const std::optional<ScannedLog>& scanned) {
    const Settings& settings = dlgQuorvel_.CurrentSettings();
    // The log is rewritten only from a temporary file that is open for reading.
    if (OpenText(TempFile, settings.TempFilePath, 'r') != 0) {
        return false;
    }
    try {
        FileReplacement replacement(settings.ModemLogPath);
        std::string line;
        while (!OnTempFile([this] { return TempFile.Eof(); })) {
            OnTempFile([this, &line] { TempFile.ReadLine(line, kScanLineLength); });
            replacement.File().WriteLine(line);
        }
        OnTempFile([this] { TempFile.Close(); });
        if (scanned) {
            CarryOverAppended(settings.ModemLogPath, *scanned, replacement);
        }
        replacement.Commit();
    } catch (const TempFileFault&) {
        return false;
    }
    return true;
}

}  // namespace quorvel
