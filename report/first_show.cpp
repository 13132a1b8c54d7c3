/*
 * Runs the steps of the first show in one try block, each relying on what the earlier ones left.
 * Settings load first because the log's path comes from them, and leftovers go before the analyser
 * is created. The result is filled as the steps succeed, so after a Failure it shows how far the
 * run came.
 */
#include "report/first_show.h"

#include "platform/failure.h"
#include "platform/file_handle.h"
#include "platform/file_replacement.h"
#include "platform/private_directory.h"

namespace quorvel {

namespace {

// A run that reduces the log holds it locked from before its replacement exists until after
// the replacement is gone; what lies beside a locked log may be that run's.
void RemoveLogLeftovers(const std::filesystem::path& log) {
    // A log that cannot be opened gives no lock to test, and its leftovers are removed as well.
    // Only an open log whose lock is refused keeps them.
    FileHandle guard(log, FileHandle::Access::Read);
    if (!guard.IsOpen() || guard.TryLock()) {
        RemoveReplacementLeftovers(log);
    }
}

}  // namespace

FirstShowResult RunFirstShow(WindowServices& window, const std::function<void()>& loadSettings,
                             const std::filesystem::path& settingsFile) {
    return RunFirstShow(window, loadSettings, settingsFile, FirstShowRange{});
}

FirstShowResult RunFirstShow(WindowServices& window, const std::function<void()>& loadSettings,
                             const std::filesystem::path& settingsFile, const FirstShowRange& range,
                             const FileFaults& faults) {
    FirstShowResult result;
    try {
        window.ClearLines();
        RemoveEndedRunsDirectories();
        loadSettings();
        if (!window.CurrentSettings().ModemLogPath.empty()) {
            RemoveLogLeftovers(window.CurrentSettings().ModemLogPath);
        }
        if (!settingsFile.empty()) {
            RemoveReplacementLeftovers(settingsFile);
        }
        result.readLog = std::make_unique<TReadLog>(window, faults);
        result.readLog->Init();
        result.readLog->FinishInterruptedReduction();
        result.readLog->FillDateLists(window.FromList(), window.ToList());
        // Read after FillDateLists, so the selections are those of the filled lists. Both are
        // asked for even when the range supplies the text, as value_or evaluates its argument
        // first.
        const std::string from = range.from.value_or(window.FromList().SelectedText());
        const std::string to = range.to.value_or(window.ToList().SelectedText());
        result.readLog->Analyse(from, to);
        // Set after Analyse returns, so a failure inside it leaves both empty.
        result.from = from;
        result.to = to;
        result.completed = true;
    } catch (const Failure& failure) {
        window.ReportFailure(failure.what());
    }
    return result;
}

}  // namespace quorvel
