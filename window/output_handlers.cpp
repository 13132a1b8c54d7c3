// The main window's start-up and the handlers of its Output page and Close button.
#include <QFileInfo>
#include <sstream>

#include "platform/file_replacement.h"
#include "report/call_csv.h"
#include "report/first_show.h"
#include "report/statistics_report.h"
#include "settings/summary_settings.h"
#include "window/combo_date_list.h"
#include "window/information_window.h"
#include "window/logfile_setup_page.h"
#include "window/main_window.h"
#include "window/output_page.h"
#include "window/price_setup_page.h"
#include "window/summary_page.h"
#include "window/text_conversion.h"

namespace quorvel {
namespace {

// Shows the run's records on the Summary page when the run ends, also when it failed.
class SummaryRefresh {
public:
    // The page is refreshed from the destructor, so the refresh follows a normal end, an early
    // return and an exception alike. The guard borrows the page by reference and cannot be copied,
    // so one run leads to one refresh.
    explicit SummaryRefresh(SummaryPage& page) : page_(page) {}
    ~SummaryRefresh() { page_.Refresh(); }
    SummaryRefresh(const SummaryRefresh&) = delete;
    SummaryRefresh& operator=(const SummaryRefresh&) = delete;

private:
    SummaryPage& page_;
};

}  // namespace

// ReadLog takes over whatever analyser RunFirstShow hands back and may stay null. bReCalcClick and
// bStatClick therefore ask AnalyserMissing before they use it, while AnalyseSelectedRange uses it
// without a test and has to be called behind that check.
void TdlgQuorvel::FormShow() {
    // The decimal comma needs no setting: the program's conversions always use it.
    records_.Clear();
    const SummaryRefresh refresh(*summary_);
    // Loading the settings is passed in as a callback, so RunFirstShow chooses the moment for it.
    // The month start is set straight after the settings, from the same location.
    FirstShowResult firstShow = RunFirstShow(
        *this,
        [this] {
            LoadSettings();
            summary_->SetMonthStart(LoadMonthStart(location_, *options_.fileFaults));
        },
        location_.file, FirstShowRange{}, *options_.fileFaults);
    ReadLog = std::move(firstShow.readLog);
    lastFrom_ = fromList_->SelectedText();
    lastTo_ = toList_->SelectedText();
    // Changes made by code raise PriceSetupPage's edited signal as typing does, so the buttons are
    // switched off at the end, after the settings were loaded. After an incomplete start they keep
    // the state they have.
    if (firstShow.completed) {
        price_->SetButtonsEnabled(false);
        logfile_->SetButtonsEnabled(false);
    }
}

bool TdlgQuorvel::AnalyserMissing() {
    if (ReadLog) {
        return false;
    }
    ShowError(
        "The settings could not be loaded when Quorvel started. Please fix the settings "
        "file " +
        location_.file.string() + " first, then start Quorvel again.");
    return true;
}

void TdlgQuorvel::bReCalcClick() {
    if (AnalyserMissing()) {
        return;
    }
    ClearLines();
    SetExtInfoEnabled(true);
    AnalyseSelectedRange();
}

void TdlgQuorvel::AnalyseSelectedRange() {
    records_.Clear();
    // The texts are stored first and the run takes the stored copies, so lastFrom_ and lastTo_
    // name the range last started, even if its analysis fails.
    lastFrom_ = fromList_->SelectedText();
    lastTo_ = toList_->SelectedText();
    const SummaryRefresh refresh(*summary_);
    ReadLog->Analyse(lastFrom_, lastTo_);
}

// Compares positions in the lists, not the date texts. With From moved to position 5 while To is
// at 3, From goes back to 3 and the range is a single entry. Equal positions are allowed, so the
// correction cannot fail the check again.
void TdlgQuorvel::cbFromChange() {
    if (fromList_->SelectedPosition() > toList_->SelectedPosition()) {
        ShowError("\"From\" date must be smaller or equal to \"To\" date.");
        fromList_->Select(toList_->SelectedPosition());
    }
}

void TdlgQuorvel::cbToChange() {
    if (fromList_->SelectedPosition() > toList_->SelectedPosition()) {
        ShowError("\"To\" date must be larger or equal to \"From\" date.");
        toList_->Select(fromList_->SelectedPosition());
    }
}

void TdlgQuorvel::bFontClick() {
    output_->Memo->Flush();
    const std::optional<FontChoice> choice = options_.dialogs->AskFont(this, FontRequest{font_});
    if (!choice) {
        return;
    }
    font_ = *choice;
    // The chosen font as it is: nothing of the window's font (its stretch) may show through.
    QFont font = font_.font;
    font.setResolveMask(QFont::AllPropertiesResolved);
    output_->Memo->setFont(font);
    QPalette palette = output_->Memo->palette();
    palette.setColor(QPalette::Text, font_.color);
    output_->Memo->setPalette(palette);
}

void TdlgQuorvel::bitSaveClick() {
    // Held in a variable because the same string is offered to the dialog and later compared with
    // the filter it returns. That comparison decides between CSV and text, not the suffix of the
    // file.
    const QString callsFilter = tr("Calls as CSV (*.csv)");
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.nameFilters = {tr("Text file (*.TXT)"), callsFilter};
    request.selectedFilter = request.nameFilters.constFirst();
    request.initialFile = saveFile_;
    request.defaultSuffix = QStringLiteral("TXT");
    // A refusal goes round again with the rejected path as the proposal and the last filter and
    // suffix kept. The loop ends with a cancelled dialog or a write.
    for (;;) {
        const std::optional<FileChoice> choice = AskForFiles(request);
        if (!choice || choice->files.isEmpty()) {
            return;
        }
        const bool calls = choice->filter == callsFilter;
        request.selectedFilter = choice->filter;
        request.defaultSuffix = calls ? QStringLiteral("csv") : QStringLiteral("TXT");
        const QString& path = choice->files.constFirst();
        const QFileInfo chosen(path);
        if (chosen.exists() && !chosen.permission(QFileDevice::WriteOwner)) {
            MessageRequest refusal;
            refusal.title = tr("Save As");
            refusal.icon = QMessageBox::Warning;
            refusal.text = tr("%1\nThis file is set to read-only.\nTry again with a different "
                              "file name.")
                               .arg(path);
            Ask(refusal);
            request.initialFile = path;
            continue;
        }
        if (chosen.exists()) {
            MessageRequest question;
            question.title = tr("Save As");
            question.icon = QMessageBox::Warning;
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::No;
            question.text = tr("%1 already exists.\nDo you want to replace it?").arg(path);
            if (Ask(question) != QMessageBox::Yes) {
                // As in the save dialog itself: back to choosing a name.
                request.initialFile = path;
                continue;
            }
        }
        // Remembered before writing, so the next dialog proposes this name even if the write
        // throws.
        saveFile_ = path;
        if (calls) {
            WriteCalls(path);
        } else {
            WriteLines(path);
        }
        return;
    }
}

void TdlgQuorvel::WriteLines(const QString& path) {
    // Written beside the target and renamed over it: a failed write leaves the old file whole.
    FileReplacement replacement{std::filesystem::path(ToBytes(path))};
    const InformationWindow& memo = *output_->Memo;
    for (std::size_t i = 0; i < memo.LineCount(); ++i) {
        replacement.File().WriteLine(ToBytes(memo.LineText(i)));
    }
    replacement.Commit();
}

// The CSV is built whole in memory first, so a failure while the records are replayed happens
// before a replacement file is begun.
void TdlgQuorvel::WriteCalls(const QString& path) {
    std::ostringstream csv;
    CallCsvWriter writer(csv);
    records_.Replay(writer);
    FileReplacement replacement{std::filesystem::path(ToBytes(path))};
    replacement.WriteBytes(csv.str());
    replacement.Commit();
}

void TdlgQuorvel::bCloseClick() { close(); }

void TdlgQuorvel::bStatClick() {
    if (AnalyserMissing()) {
        return;
    }
    ShowStatisticsReport(*this, *ReadLog, *options_.clock);
    output_->Memo->ShowFirstLine();
}

}  // namespace quorvel
