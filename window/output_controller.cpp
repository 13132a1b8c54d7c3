/*
 * Carries out the Output page's actions: analysing the chosen dates, changing the font, saving and
 * the statistics report. An analysis empties the records in the shared WindowState, and the
 * analyser then fills them and the information window again. Saving reads from those two places:
 * the text from the window's lines, the CSV from the records. The actions that need the analyser
 * first ask AnalyserMissing, as it is null when the settings failed to load.
 */
#include "window/output_controller.h"

#include <sstream>

#include "analysis/read_log.h"
#include "platform/failure.h"
#include "platform/file_replacement.h"
#include "report/call_csv.h"
#include "report/statistics_report.h"
#include "window/combo_date_list.h"
#include "window/controller_services.h"
#include "window/information_window.h"
#include "window/output_page.h"
#include "window/save_target.h"
#include "window/summary_refresh.h"
#include "window/text_conversion.h"
#include "window/window_state.h"

namespace quorvel {

OutputController::OutputController(OutputPage& page, SummaryPage& summary, ComboDateList& fromList,
                                   ComboDateList& toList, ControllerServices& window,
                                   WindowState& state, const Clock& clock, FontChoice font)
    : page_(page),
      summary_(summary),
      fromList_(fromList),
      toList_(toList),
      window_(window),
      state_(state),
      clock_(clock),
      font_(std::move(font)) {}

void OutputController::bReCalcClick() {
    if (window_.AnalyserMissing()) {
        return;
    }
    window_.ClearLines();
    window_.SetExtInfoEnabled(true);
    AnalyseSelectedRange();
}

void OutputController::AnalyseSelectedRange() {
    // The run adds its calls to these records, so calls left from the last run would be counted
    // twice.
    state_.records.Clear();
    state_.lastFrom = fromList_.SelectedText();
    state_.lastTo = toList_.SelectedText();
    const SummaryRefresh refresh(summary_);
    state_.ReadLog->Analyse(state_.lastFrom, state_.lastTo);
}

void OutputController::cbFromChange() {
    // The end just changed gives way, and equal dates are allowed: From at position 5 with To at 3
    // shows the error and puts From back to 3.
    if (fromList_.SelectedPosition() > toList_.SelectedPosition()) {
        window_.ShowError("\"From\" date must be smaller or equal to \"To\" date.");
        fromList_.Select(toList_.SelectedPosition());
    }
}

void OutputController::cbToChange() {
    if (fromList_.SelectedPosition() > toList_.SelectedPosition()) {
        window_.ShowError("\"To\" date must be larger or equal to \"From\" date.");
        toList_.Select(fromList_.SelectedPosition());
    }
}

void OutputController::bFontClick() {
    const std::optional<FontChoice> choice = window_.AskForFont(FontRequest{font_});
    if (!choice) {
        return;
    }
    font_ = *choice;
    // The chosen font as it is: nothing of the window's font (its stretch) may show through.
    QFont font = font_.font;
    font.setResolveMask(QFont::AllPropertiesResolved);
    page_.Memo->setFont(font);
    // Changing a copy of the current palette replaces the text colour and keeps the other colours.
    QPalette palette = page_.Memo->palette();
    palette.setColor(QPalette::Text, font_.color);
    page_.Memo->setPalette(palette);
}

void OutputController::bitSaveClick() {
    const QString callsFilter = tr("Calls as CSV (*.csv)");
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.nameFilters = {tr("Text file (*.TXT)"), callsFilter};
    request.selectedFilter = request.nameFilters.constFirst();
    request.initialFile = saveFile_;
    request.defaultSuffix = QStringLiteral("TXT");
    const std::optional<FileChoice> choice = AskSaveTarget(window_, request);
    if (!choice) {
        return;
    }
    const QString& path = choice->files.constFirst();
    // Stored before writing, so the next dialog proposes this file even if the write fails.
    saveFile_ = path;
    try {
        // The chosen filter decides the format, not the suffix in the name.
        if (choice->filter == callsFilter) {
            WriteCalls(path);
        } else {
            WriteLines(path);
        }
    } catch (const InOutError& failure) {
        // The system's text names no file.
        throw InOutError(ToBytes(path) + "\n" + failure.what());
    }
}

void OutputController::WriteLines(const QString& path) {
    // Written beside the target and renamed over it: a failed write leaves the old file whole.
    FileReplacement replacement{std::filesystem::path(ToBytes(path))};
    const InformationWindow& memo = *page_.Memo;
    for (std::size_t i = 0; i < memo.LineCount(); ++i) {
        replacement.File().WriteLine(ToBytes(memo.LineText(i)));
    }
    replacement.Commit();
}

void OutputController::WriteCalls(const QString& path) {
    std::ostringstream csv;
    CallCsvWriter writer(csv);
    // The CSV is complete in memory before the replacement file is created, so a failure while
    // replaying the records leaves the disk untouched.
    state_.records.Replay(writer);
    FileReplacement replacement{std::filesystem::path(ToBytes(path))};
    replacement.WriteBytes(csv.str());
    replacement.Commit();
}

void OutputController::bStatClick() {
    if (window_.AnalyserMissing()) {
        return;
    }
    ShowStatisticsReport(window_, *state_.ReadLog, clock_);
    // The report adds lines to the window, so the view is moved back to the top.
    page_.Memo->ShowFirstLine();
}

}  // namespace quorvel
