/*
 * Takes a window from loading its settings to the first analysis, and turns a Failure on the way
 * into a message in that window.
 */
#include "ui/report/first_show.h"

#include "platform/failure.h"

namespace quorvel {

FirstShowResult RunFirstShow(WindowServices& window, const std::function<void()>& loadSettings) {
    return RunFirstShow(window, loadSettings, FirstShowRange{});
}

FirstShowResult RunFirstShow(WindowServices& window, const std::function<void()>& loadSettings,
                             const FirstShowRange& range, const FileFaults& faults) {
    FirstShowResult result;
    try {
        window.ClearLines();
        loadSettings();
        result.readLog = std::make_unique<TReadLog>(window, faults);
        result.readLog->Init();
        result.readLog->FinishInterruptedReduction();
        result.readLog->FillDateLists(window.FromList(), window.ToList());
        // The lists must be filled first, as a side of the range without a value takes its date
        // from the selection.
        const std::string from = range.from.value_or(window.FromList().SelectedText());
        const std::string to = range.to.value_or(window.ToList().SelectedText());
        result.readLog->Analyse(from, to);
        result.from = from;
        result.to = to;
        result.completed = true;
    } catch (const Failure& failure) {
        // The result keeps what was reached: after a failed Analyse it holds the reader but no
        // dates.
        window.ReportFailure(failure.what());
    }
    return result;
}

}  // namespace quorvel
