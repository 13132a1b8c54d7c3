/*
 * Handles the summary page's inputs, the tariff comparison and the saving of charts. A changed
 * budget or month start refreshes the page first and goes to the settings file last. A comparison
 * prices the last run's range again with each chosen settings file and lists the results after the
 * run's own totals. Saving a chart renders it in memory, then replaces the target file, and the
 * name and filter are remembered for the next save.
 */
#include "window/summary_controller.h"

#include <QLineEdit>
#include <QSpinBox>
#include <filesystem>
#include <vector>

#include "analysis/read_log.h"
#include "platform/failure.h"
#include "platform/file_replacement.h"
#include "platform/private_directory.h"
#include "report/tariff_comparison.h"
#include "settings/summary_settings.h"
#include "window/budget_field.h"
#include "window/comparison_window.h"
#include "window/controller_services.h"
#include "window/save_target.h"
#include "window/summary_chart.h"
#include "window/summary_page.h"
#include "window/text_conversion.h"
#include "window/view_picture.h"
#include "window/window_state.h"

namespace quorvel {
namespace {

// The hourglass for as long as it lives, also when a failure ends the handler.
class Hourglass {
public:
    explicit Hourglass(WindowServices& window) : window_(window) { window_.SetHourglass(true); }
    ~Hourglass() { window_.SetHourglass(false); }
    // A copy would switch the hourglass off a second time, while the original still lives.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    WindowServices& window_;
};

}  // namespace

SummaryController::SummaryController(SummaryPage& page, QWidget& window,
                                     ControllerServices& services, WindowState& state)
    : page_(page), window_(window), services_(services), state_(state) {}

void SummaryController::LoadMonthStart() {
    page_.SetMonthStart(quorvel::LoadMonthStart(state_.location, *state_.fileFaults));
}

void SummaryController::LoadBudget() {
    page_.SetBudget(quorvel::LoadBudget(state_.location, *state_.fileFaults));
}

// When ParseBudget returns no value, the empty optional is passed on as well, to the page and to
// the save. Saving comes last, so a save that throws finds the page already refreshed.
void SummaryController::eBudgetChange(BudgetField& field) {
    const std::optional<double> budget = ParseBudget(ToBytes(field.eBudget->text()));
    page_.SetBudget(budget);
    page_.Refresh();
    SaveBudget(budget, state_.location, *state_.fileFaults);
}

void SummaryController::seMonthStartChange() {
    page_.Refresh();
    SaveMonthStart(page_.seMonthStart->value(), state_.location, *state_.fileFaults);
}

void SummaryController::bCompareClick() {
    if (services_.AnalyserMissing()) {
        return;
    }
    const SettingsLocation& location = state_.location;
    FileRequest request;
    request.mode = FileRequest::Mode::OpenSeveral;
    request.title = tr("Compare tariffs");
    request.nameFilters = {tr("Settings file (*.ini)"), tr("All files (*)")};
    request.selectedFilter = request.nameFilters.constFirst();
    request.initialFolder = ToQString(location.directory.string());
    const std::optional<FileChoice> choice = services_.AskForFiles(request);
    if (!choice || choice->files.isEmpty()) {
        return;
    }

    // The last run's own totals stand for the tariff in use; the others are priced over the
    // same range without touching any file of the user's.
    std::vector<TariffResult> results;
    results.push_back({location.file.filename().string(), state_.ReadLog->Totals, {}});
    {
        // The block ends the hourglass before the comparison window shows. The files are priced
        // one after the other, all with the same temporary path inside this folder.
        const PrivateDirectory scratch;
        const Hourglass busy(services_);
        for (const QString& file : choice->files) {
            results.push_back(PriceTariffOf(std::filesystem::path(ToBytes(file)), state_.settings,
                                            state_.lastFrom, state_.lastTo,
                                            scratch.Path() / "tempfile.txt", services_.Regional()));
        }
    }
    // Created on the first comparison and kept, so later ones show their results in the same
    // window.
    if (comparison_ == nullptr) {
        comparison_ = new ComparisonWindow(&window_);
    }
    comparison_->Show(results, services_.Regional());
}

void SummaryController::SaveChart(SummaryChart& chart) {
    const QString svgFilter = tr("SVG picture (*.svg)");
    FileRequest request;
    // The mode is left out here because AskSaveTarget sets it.
    request.title = tr("Save chart");
    request.nameFilters = {tr("PNG picture (*.png)"), svgFilter};
    request.selectedFilter =
        chartFilter_.isEmpty() ? request.nameFilters.constFirst() : chartFilter_;
    // Once a name has been chosen the dialog starts at that file; until then it starts in the
    // settings folder.
    request.initialFile = chartFile_;
    if (chartFile_.isEmpty()) {
        request.initialFolder = ToQString(state_.location.directory.string());
    }
    const std::optional<FileChoice> choice = AskSaveTarget(services_, request);
    if (!choice) {
        return;
    }
    const QString& path = choice->files.constFirst();
    // Remembered before the write, so after a failed save the dialog still offers the same name
    // and filter.
    chartFile_ = path;
    chartFilter_ = choice->filter;
    // The format follows the chosen filter, not the extension in the name: "chart.png" under the
    // SVG filter is written as SVG.
    const QByteArray picture =
        ViewPicture(chart, choice->filter == svgFilter ? PictureFormat::Svg : PictureFormat::Png);
    try {
        // Written beside the target and renamed over it: a failed write leaves the old file whole.
        FileReplacement replacement{std::filesystem::path(ToBytes(path))};
        // The size is passed along because a PNG contains zero bytes, and a view made from the
        // pointer alone would end at the first.
        replacement.WriteBytes(
            std::string_view(picture.constData(), static_cast<std::size_t>(picture.size())));
        replacement.Commit();
    } catch (const InOutError& failure) {
        // The system's text names no file.
        throw InOutError(ToBytes(path) + "\n" + failure.what());
    }
}

}  // namespace quorvel
