// The main window's handlers of the Summary page.
#include <QSpinBox>
#include <filesystem>
#include <vector>

#include "analysis/read_log.h"
#include "platform/private_directory.h"
#include "report/tariff_comparison.h"
#include "settings/summary_settings.h"
#include "window/comparison_window.h"
#include "window/main_window.h"
#include "window/summary_page.h"
#include "window/text_conversion.h"

namespace quorvel {
namespace {

// The hourglass for as long as it lives, also when a failure ends the handler.
class Hourglass {
public:
    explicit Hourglass(WindowServices& window) : window_(window) { window_.SetHourglass(true); }
    ~Hourglass() { window_.SetHourglass(false); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    WindowServices& window_;
};

}  // namespace

void TdlgQuorvel::seMonthStartChange() {
    summary_->Refresh();
    SaveMonthStart(summary_->seMonthStart->value(), location_, *options_.fileFaults);
}

void TdlgQuorvel::bCompareClick() {
    if (AnalyserMissing()) {
        return;
    }
    FileRequest request;
    request.mode = FileRequest::Mode::OpenSeveral;
    request.title = tr("Compare tariffs");
    request.nameFilters = {tr("Settings file (*.ini)"), tr("All files (*)")};
    request.selectedFilter = request.nameFilters.constFirst();
    request.initialFile = ToQString(location_.directory.string());
    const std::optional<FileChoice> choice = AskForFiles(request);
    if (!choice || choice->files.isEmpty()) {
        return;
    }

    // The last run's own totals stand for the tariff in use; the others are priced over the
    // same range without touching any file of the user's.
    std::vector<TariffResult> results;
    results.push_back({location_.file.filename().string(), ReadLog->Totals, {}});
    {
        const PrivateDirectory scratch;
        const Hourglass busy(*this);
        for (const QString& file : choice->files) {
            results.push_back(PriceTariffOf(std::filesystem::path(ToBytes(file)), settings_,
                                            lastFrom_, lastTo_, scratch.Path() / "tempfile.txt",
                                            regional_));
        }
    }
    if (comparison_ == nullptr) {
        comparison_ = new ComparisonWindow(this);
    }
    comparison_->Show(results, regional_);
}

}  // namespace quorvel
