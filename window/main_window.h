#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/date.h"
#include "platform/regional_settings.h"
#include "report/progress_pace.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "window/cancel_request.h"
#include "window/controller_services.h"
#include "window/dialogs.h"
#include "window/window_state.h"

class QPushButton;
class QTabWidget;
class QFrame;
class QLabel;

namespace quorvel {

class ComboDateList;
class HelpViewer;
class InfoPage;
class LogfileSetupPage;
class OutputController;
class OutputPage;
class PriceSetupPage;
class ProgressWindow;
class SetupController;
class SummaryController;
class SummaryPage;

struct WindowOptions {
    // The help document; LocateHelpFile finds the one beside the program.
    QString helpFile;
    // Today's date for the statistics report.
    const Clock* clock = &SystemClock();
    // The file system's faults, which tests plan; the real one has none.
    const FileFaults* fileFaults = &NoFileFaults();
    // Every modal dialog and message box of the window.
    Dialogs* dialogs = &SystemDialogs();
    // When a long analysis shows how far it has come.
    ProgressTiming progress;
};

// The program's one window. It holds the Settings and, from its first show on, the analyser,
// and it runs every user action in an event handler: its own for the first show, Close and the
// keys, its page controllers' for the rest. No failure leaves a handler: each one ends in the
// default error report, or, when the user cancelled a long run, in a line that says so.
class TdlgQuorvel : public QWidget, public ControllerServices {
    Q_OBJECT

public:
    TdlgQuorvel(RegionalSettings regional, SettingsLocation location, WindowOptions options = {});
    ~TdlgQuorvel() override;

    const Settings& CurrentSettings() const override { return state_.settings; }
    const RegionalSettings& Regional() const override { return regional_; }
    void AppendLine(std::string_view line) override;
    void ClearLines() override;
    bool IsExtInfoChecked() const override;
    void SetExtInfoEnabled(bool enabled) override;
    void SetTotalText(TotalField field, std::string_view text) override;
    void AddCountedLine(const CountedLine& line) override { state_.records.AddCountedLine(line); }
    void AddPricedCall(const PricedCall& call) override { state_.records.AddPricedCall(call); }
    DateList& FromList() override;
    DateList& ToList() override;
    void ShowPage(int page) override;
    void FocusPathField(PathField field) override;
    void SetHourglass(bool on) override;
    void ShowProgress(std::uint64_t done, std::uint64_t total) override;
    void ShowError(std::string_view text, int helpContext = kNoHelp) override;
    void ReportFailure(std::string_view message) override;

    // Reads the settings file into the Settings, then shows every Setting in the setup pages.
    void LoadSettings();
    // Writes the Settings to the settings file.
    void SaveSettings();

    // Null until the first show has created it, and for good when the Settings failed to load.
    const TReadLog* Analyser() const { return state_.ReadLog.get(); }

signals:
    // The first show's analysis has ended, its lines are in the information window, and the
    // window appears next.
    void firstShowEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void bCloseClick();

    void BuildControls();
    void BuildControllers();
    void BindEvents();
    void SetTabOrder();
    // Runs one event handler to its end: shows the lines it appended and turns any failure
    // into the default error report.
    void Handle(const std::function<void()>& handler);
    // Shows what the analyser appended so far: the information window's lines and the date
    // lists' entries.
    void ShowAppended();
    // What a cancelled run leaves: its lines so far, a line that says it was cancelled, and no
    // totals nor records.
    void ShowCancelled();
    // `handler` of `owner` as a slot that runs it through Handle.
    template <class Owner>
    std::function<void()> Handler(Owner& owner, void (Owner::*handler)()) {
        return [this, &owner, handler] { Handle([&owner, handler] { (owner.*handler)(); }); };
    }

    void ShowHelp(int helpContext);
    QMessageBox::StandardButton Ask(const MessageRequest& request,
                                    int helpContext = kNoHelp) override;
    std::optional<QString> AskForFile(const FileRequest& request) override;
    std::optional<FileChoice> AskForFiles(const FileRequest& request) override;
    std::optional<FontChoice> AskForFont(const FontRequest& request) override;
    bool AnalyserMissing() override;

    WindowState state_;
    RegionalSettings regional_;
    WindowOptions options_;

    QTabWidget* TabbedNotebook = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Quorvellogo = nullptr;
    QPushButton* bitClose = nullptr;
    OutputPage* output_ = nullptr;
    PriceSetupPage* price_ = nullptr;
    LogfileSetupPage* logfile_ = nullptr;
    InfoPage* info_ = nullptr;
    SummaryPage* summary_ = nullptr;

    std::unique_ptr<ComboDateList> fromList_;
    std::unique_ptr<ComboDateList> toList_;
    std::unique_ptr<OutputController> outputController_;
    std::unique_ptr<SetupController> setupController_;
    std::unique_ptr<SummaryController> summaryController_;
    std::unique_ptr<HelpViewer> help_;
    bool shown_ = false;
    bool inFirstShow_ = false;
    bool hourglass_ = false;
    ProgressPace progressPace_;
    // Only while a long first show runs.
    std::unique_ptr<ProgressWindow> progressWindow_;
    // Cancel of the progress window or strip; in use while a handler runs.
    CancelRequest cancel_;
};

}  // namespace quorvel
