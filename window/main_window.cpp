/*
 * Builds the program's fixed-size window and runs what the user starts in it. The constructor
 * makes the five pages, picks one font for the window, then creates the page controllers and
 * connects their handlers. Handlers run through Handle, which catches a cancel or a failure,
 * reports it and then flushes the appended output. The first show event runs FormShow, which loads
 * the settings, takes over the analyser in state_ and fills the date lists. The controllers reach
 * the window again for dialogs, totals, the hourglass and progress, and ShowProgress is where a
 * running analysis lets a click on Cancel in.
 */
#include "window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <exception>
#include <utility>
#include <vector>

#include "analysis/read_log.h"
#include "platform/interruption.h"
#include "report/first_show.h"
#include "window/budget_field.h"
#include "window/cancel_only_input.h"
#include "window/combo_date_list.h"
#include "window/controls.h"
#include "window/glyph.h"
#include "window/help_viewer.h"
#include "window/images.h"
#include "window/info_page.h"
#include "window/information_window.h"
#include "window/logfile_setup_page.h"
#include "window/output_controller.h"
#include "window/output_page.h"
#include "window/price_setup_page.h"
#include "window/progress_strip.h"
#include "window/progress_window.h"
#include "window/setup_controller.h"
#include "window/summary_chart.h"
#include "window/summary_controller.h"
#include "window/summary_page.h"
#include "window/summary_refresh.h"
#include "window/text_conversion.h"
#include "window/time_edit.h"
#include "window/window_font.h"

namespace quorvel {
namespace {

// Controls are placed by absolute pixels inside this area, so a change here means checking
// BuildControls: the notebook starts at x 84 with a width of 449 and ends at 533 of 535.
constexpr int kClientWidth = 535;
constexpr int kClientHeight = 337;
constexpr int kFontDialogPixelSize = 13;
const char* const kInvalidTimeMessage = "Invalid input value.  Use escape key to abandon changes";
const char* const kCancelledLine = "The analysis was cancelled.";

// While a modal dialog is open the hourglass gives way to the arrow.
class ModalCursor {
public:
    // Qt keeps override cursors on a stack, so the arrow goes on top of the hourglass and the
    // destructor uncovers it again. active_ keeps the answer given at construction, so the
    // destructor pops exactly what was pushed, even if the hourglass has changed meanwhile.
    explicit ModalCursor(bool hourglass) : active_(hourglass) {
        if (active_) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~ModalCursor() {
        if (active_) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ModalCursor(const ModalCursor&) = delete;
    ModalCursor& operator=(const ModalCursor&) = delete;

private:
    bool active_;
};

// Enter on the numeric keypad carries KeypadModifier, which is masked out so that it counts as
// plain; Shift+Enter or Ctrl+Enter does not.
bool IsPlainKey(const QKeyEvent& event) {
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// The order of steps matters: images are registered before the first pixmap is loaded, the pages
// exist before their texts decide the font, and the controllers exist before BindEvents binds
// references to them. progressPace_ reads options_, not the parameter that was moved from, which
// works because the header declares options_ first.
TdlgQuorvel::TdlgQuorvel(RegionalSettings regional, SettingsLocation location,
                         WindowOptions options)
    : QWidget(nullptr),
      regional_(std::move(regional)),
      options_(std::move(options)),
      progressPace_(options_.progress) {
    state_.location = std::move(location);
    state_.fileFaults = options_.fileFaults;
    RegisterImages();
    setObjectName(QStringLiteral("dlgQuorvel"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowIcon(QIcon(QStringLiteral(":/images/quorvel-64.png")));
    // CustomizeWindowHint drops the default title bar buttons, so just the ones named here appear.
    // A maximise button is left out because the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    BuildControls();
    SetTabOrder();
    // The font is the four pages' choice; the Summary page's captions are made to fit it.
    QList<const QWidget*> unweighed = {info_->Label19};
    // findChildren searches all levels, so controls nested inside the Summary page's own children
    // are left out of the choice too.
    for (const QWidget* control : summary_->findChildren<QWidget*>()) {
        unweighed.append(control);
    }
    std::vector<FieldText> widest = output_->WidestTexts(regional_);
    for (FieldText& token : logfile_->WidestTexts()) {
        widest.push_back(std::move(token));
    }
    ChooseWindowFont(*this, unweighed, widest);
    info_->FitTitle();
    BuildControllers();
    BindEvents();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Subtracting half the window from the middle of the free area gives the top left corner.
        // On a free area of 1920 by 1080 at the origin the centre is (959, 539), the window's own
        // is (267, 168), and the window goes to (692, 371).
        move(screen->availableGeometry().center() - rect().center());
    }
}

TdlgQuorvel::~TdlgQuorvel() {
    // The override cursor belongs to the application, so an hourglass still on would outlive the
    // window.
    if (hourglass_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void TdlgQuorvel::BuildControls() {
    TabbedNotebook = new QTabWidget(this);
    output_ = new OutputPage(TabbedNotebook);
    price_ = new PriceSetupPage(TabbedNotebook);
    logfile_ = new LogfileSetupPage(TabbedNotebook);
    info_ = new InfoPage(TabbedNotebook);
    summary_ = new SummaryPage(TabbedNotebook, state_.records, regional_, *options_.clock);
    // The lists work on combo boxes that OutputPage has just created, so output_ must come first.
    fromList_ = std::make_unique<ComboDateList>(*output_->cbFrom);
    toList_ = std::make_unique<ComboDateList>(*output_->cbTo);
    TabbedNotebook->setObjectName(QStringLiteral("TabbedNotebook"));
    TabbedNotebook->setGeometry(84, 4, 449, 301);
    // The order of these calls sets the page indexes that ShowPage, keyPressEvent and the
    // currentChanged slot use through constants such as kOutputPage. A tab inserted in between
    // would shift them.
    TabbedNotebook->addTab(output_, tr("Output"));
    TabbedNotebook->addTab(price_, tr("Price Setup"));
    TabbedNotebook->addTab(logfile_, tr("Logfile Setup"));
    TabbedNotebook->addTab(info_, tr("Info"));
    TabbedNotebook->addTab(summary_, tr("Summary"));
    TabbedNotebook->setCurrentIndex(kOutputPage);
    // The focus comes along to the Info and Summary pages, so that F1 finds their topics.
    connect(TabbedNotebook, &QTabWidget::currentChanged, this, [this](int page) {
        // A control of the page that already has the focus keeps it; otherwise the page's first
        // stop gets it.
        if (page == kInfoPage && !info_->isAncestorOf(QApplication::focusWidget())) {
            info_->Panel1->setFocus(Qt::OtherFocusReason);
        } else if (page == kSummaryPage && !summary_->isAncestorOf(focusWidget())) {
            summary_->cbGrouping->setFocus(Qt::OtherFocusReason);
        }
    });
    // Without a focus policy the tabs are no stop in the chain that SetTabOrder builds, and a
    // click on one does not put the focus on the tab bar.
    TabbedNotebook->setFocusPolicy(Qt::NoFocus);
    TabbedNotebook->tabBar()->setFocusPolicy(Qt::NoFocus);
    SetHelpContext(TabbedNotebook, kHelpMainWindow);

    Panel2 = Place<QFrame>(this, "Panel2", {4, 28, 77, 277});
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setFrameShadow(QFrame::Sunken);
    Quorvellogo = Place<QLabel>(Panel2, "Quorvellogo", {14, 30, 46, 219});
    Quorvellogo->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));

    bitClose = Place<QPushButton>(this, "bitClose", {448, 308, 73, 25}, tr("&Close"));
    bitClose->setIcon(TwoStateGlyph(QStringLiteral(":/images/close.png")));
    // Outside a QDialog a push button ignores Return unless autoDefault is on. With it, Return on
    // the focused button closes the window instead of reaching keyPressEvent.
    bitClose->setAutoDefault(true);
    SetHelpContext(bitClose, kHelpMainWindow);
}

void TdlgQuorvel::BuildControllers() {
    // This is the font the font dialog first proposes. OutputController keeps it until the user
    // chooses another.
    QFont preset = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    preset.setPixelSize(kFontDialogPixelSize);
    outputController_ = std::make_unique<OutputController>(
        *output_, *summary_, *fromList_, *toList_, *this, state_, *options_.clock,
        FontChoice{preset, palette().color(QPalette::WindowText)});
    setupController_ = std::make_unique<SetupController>(*price_, *logfile_, *this, state_);
    summaryController_ = std::make_unique<SummaryController>(*summary_, *this, *this, state_);
}

// Handler captures the controllers by reference, so they must already exist and stay in place as
// long as the connections do. Signals that carry an argument call Handle from a lambda, since
// Handler takes only methods without parameters.
void TdlgQuorvel::BindEvents() {
    OutputController& output = *outputController_;
    connect(output_->bitRecalc, &QPushButton::clicked, this,
            Handler(output, &OutputController::bReCalcClick));
    // Toggling the extra information runs the whole analysis again, as the lines already shown
    // were made with the other setting.
    connect(output_->cbExtInfo, &QCheckBox::toggled, this,
            Handler(output, &OutputController::bReCalcClick));
    // activated is emitted for a choice by the user but not when code changes the index, so
    // filling the list or putting a wrong choice back does not call the handler again.
    connect(output_->cbFrom, &QComboBox::activated, this,
            Handler(output, &OutputController::cbFromChange));
    connect(output_->cbTo, &QComboBox::activated, this,
            Handler(output, &OutputController::cbToChange));
    connect(output_->bitFont, &QPushButton::clicked, this,
            Handler(output, &OutputController::bFontClick));
    connect(output_->bitSave, &QPushButton::clicked, this,
            Handler(output, &OutputController::bitSaveClick));
    connect(output_->bStat, &QPushButton::clicked, this,
            Handler(output, &OutputController::bStatClick));
    connect(bitClose, &QPushButton::clicked, this, Handler(*this, &TdlgQuorvel::bCloseClick));
    // This must not go through Handle, which begins by withdrawing the request and would so wipe
    // out the click while the outer run is still going.
    connect(output_->Memo, &InformationWindow::cancelRequested, this,
            [this] { cancel_.Request(); });

    SummaryController& summary = *summaryController_;
    connect(summary_->bCompare, &QPushButton::clicked, this,
            Handler(summary, &SummaryController::bCompareClick));
    connect(summary_->seMonthStart, &QSpinBox::valueChanged, this,
            Handler(summary, &SummaryController::seMonthStartChange));
    connect(summary_, &SummaryPage::helpRequested, this, [this] { ShowHelp(kHelpSummary); });
    connect(summary_, &SummaryPage::budgetEdited, this, [this, &summary](BudgetField* field) {
        Handle([&summary, field] { summary.eBudgetChange(*field); });
    });
    connect(summary_, &SummaryPage::saveChartClicked, this, [this, &summary](SummaryChart* chart) {
        Handle([&summary, chart] { summary.SaveChart(*chart); });
    });

    SetupController& setup = *setupController_;
    connect(price_, &PriceSetupPage::edited, this,
            Handler(setup, &SetupController::ePriceSetupChange));
    connect(price_->bPriceSetupOK, &QPushButton::clicked, this,
            Handler(setup, &SetupController::bPriceSetupOKClick));
    connect(price_->bPriceSetupCancel, &QPushButton::clicked, this,
            Handler(setup, &SetupController::bPriceSetupCancelClick));
    // Handle is not needed here: no run is started, and Ask flushes the output before it opens the
    // box.
    const auto leftIncomplete = [this] { ReportFailure(kInvalidTimeMessage); };
    connect(price_->meChpTimeSTart, &TimeEdit::leftIncomplete, this, leftIncomplete);
    connect(price_->meChpTimeEnd, &TimeEdit::leftIncomplete, this, leftIncomplete);

    connect(logfile_, &LogfileSetupPage::edited, this,
            Handler(setup, &SetupController::eLogfileSetupChange));
    connect(logfile_->bLogFileSetupOK, &QPushButton::clicked, this,
            Handler(setup, &SetupController::bLogFileSetupOKClick));
    connect(logfile_->bLogFileSetupCancel, &QPushButton::clicked, this,
            Handler(setup, &SetupController::bLogFileSetupCancelClick));
    connect(logfile_->bBrowseLogfile, &QPushButton::clicked, this,
            Handler(setup, &SetupController::bBrowseLogfileClick));
    connect(logfile_->bBrowseTempFile, &QPushButton::clicked, this,
            Handler(setup, &SetupController::bBrowseTempFileClick));
}

void TdlgQuorvel::SetTabOrder() {
    // One chain through all pages: Tab skips the controls of the pages that are not showing.
    QWidgetList chain = output_->TabOrder() + price_->TabOrder() + logfile_->TabOrder();
    chain.append(info_->Panel1);
    chain += summary_->TabOrder();
    chain.append(bitClose);
    // setTabOrder puts its second widget behind its first, so the pairs are linked from front to
    // back: for A, B and C first A to B, then B to C. Close comes last, after the stops of the
    // pages.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
}

void TdlgQuorvel::Handle(const std::function<void()>& handler) {
    // A click on Cancel that came too late for the previous run would otherwise end this one at
    // its start.
    cancel_.Withdraw();
    // cancel_ is the source of interruptions just for this scope, and it is released on an
    // exception as well.
    const InterruptionSourceInUse cancel(cancel_);
    // A click on Cancel gives the focus to the information window, which the run did not ask for.
    const QPointer<QWidget> focused = focusWidget();
    // A cancel has a branch of its own so that it ends in a line of text and not in an error box.
    // The QPointer turns null if the focused control was deleted during the run, hence the check
    // before the focus goes back.
    try {
        handler();
    } catch (const Interrupted&) {
        ShowCancelled();
        if (focused != nullptr) {
            focused->setFocus(Qt::OtherFocusReason);
        }
    } catch (const std::exception& failure) {  // Failure and InOutError among them
        ReportFailure(failure.what());
    }
    // Reached after success, cancel and failure alike, so lines appended before a failure still
    // get on screen.
    ShowAppended();
}

void TdlgQuorvel::ShowCancelled() {
    AppendLine(kCancelledLine);
    for (const TotalField field :
         {TotalField::DialPrice, TotalField::MinutesPrice, TotalField::Total}) {
        SetTotalText(field, "");
    }
    // The records go before the refresh, so that the Summary page is drawn without the calls of
    // the half-finished run.
    state_.records.Clear();
    summary_->Refresh();
}

// There are several ways out. A completed first show hands its analyser to state_. When the
// settings cannot be loaded the analyser stays null, and AnalyserMissing then turns later requests
// away. A cancel gets a fresh analyser below. Any other exception passes on to Handle before
// state_ is given an analyser.
void TdlgQuorvel::FormShow() {
    // The decimal comma needs no setting: the program's conversions always use it.
    state_.records.Clear();
    const SummaryRefresh refresh(*summary_);
    FirstShowResult firstShow;
    bool cancelled = false;
    try {
        firstShow = RunFirstShow(
            *this,
            [this] {
                LoadSettings();
                summaryController_->LoadMonthStart();
                summaryController_->LoadBudget();
            },
            state_.location.file, FirstShowRange{}, *options_.fileFaults);
    } catch (const Interrupted&) {
        // The analyser went with the cancelled first show; the window makes its own for the
        // next run, over the dates listed so far.
        cancelled = true;
        firstShow.readLog = std::make_unique<TReadLog>(*this, *options_.fileFaults);
        firstShow.readLog->Init();
        // A cancel during the listing of dates leaves no selection, so the whole range found so
        // far is chosen: with 5 dates, positions 0 and 4. A selection made before the cancel is
        // kept.
        if (fromList_->SelectedPosition() < 0) {
            fromList_->Select(0);
            toList_->Select(toList_->Count() - 1);
        }
    }
    state_.ReadLog = std::move(firstShow.readLog);
    // These hold the range as AnalyseSelectedRange stores it before later runs, so state_ knows it
    // from the first show on.
    state_.lastFrom = fromList_->SelectedText();
    state_.lastTo = toList_->SelectedText();
    if (firstShow.completed || cancelled) {
        // The pages emit edited for changes made by code too, so filling them from the settings
        // looks like typing. The buttons are turned off afterwards, when the fields show what was
        // loaded.
        price_->SetButtonsEnabled(false);
        logfile_->SetButtonsEnabled(false);
    }
    if (cancelled) {
        ShowCancelled();
    }
}

void TdlgQuorvel::bCloseClick() { close(); }

void TdlgQuorvel::LoadSettings() { setupController_->LoadSettings(); }

void TdlgQuorvel::SaveSettings() { setupController_->SaveSettings(); }

void TdlgQuorvel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event at every showing, so the flag limits the first show to one. It is set
    // before the run because ShowProgress processes events in the middle of it.
    if (!shown_) {
        shown_ = true;
        // The window appears once the first show has ended; until then a long one shows its
        // progress in a window of its own.
        inFirstShow_ = true;
        // The time counts from here, so listing the dates is included. SetHourglass does not
        // restart it while inFirstShow_ is set.
        progressPace_.Start();
        Handle([this] { FormShow(); });
        // Handle returns normally after a cancel or a reported failure too, so the flag and the
        // progress window are cleared before the signal in those cases as well.
        inFirstShow_ = false;
        progressWindow_.reset();
        emit firstShowEnded();
    }
}

void TdlgQuorvel::keyPressEvent(QKeyEvent* event) {
    // Keys reach the window when the focused control leaves them alone.
    const int key = event->key();
    // Return presses OK on the two setup pages if the button is enabled. On the other pages there
    // is nothing to press, and the key is still accepted so that it goes no further.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && IsPlainKey(*event)) {
        const int page = TabbedNotebook->currentIndex();
        QPushButton* use = page == kPriceSetupPage     ? price_->bPriceSetupOK
                           : page == kLogfileSetupPage ? logfile_->bLogFileSetupOK
                                                       : nullptr;
        if (use != nullptr && use->isEnabled()) {
            use->click();
        }
        event->accept();
    } else if (key == Qt::Key_Escape && IsPlainKey(*event)) {
        // Clicking the button instead of calling close() sends Escape through Handle like a mouse
        // click.
        bitClose->click();
        event->accept();
    } else if (event->matches(QKeySequence::Find) &&
               TabbedNotebook->currentIndex() == kOutputPage) {
        output_->Memo->OpenFind();
        event->accept();
    } else if (key == Qt::Key_F1 && IsPlainKey(*event)) {
        // The window's own focus child: without a window manager the window can take keys
        // while the application counts no window as active.
        const int context = HelpContextOf(focusWidget());
        ShowHelp(context != kNoHelp ? context : kHelpMainWindow);
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// Appended text and dates are held back until flushed, which spares a long run the cost of an
// update for each line. Whatever must be visible at a certain moment needs this call first.
void TdlgQuorvel::ShowAppended() {
    output_->Memo->Flush();
    fromList_->Flush();
    toList_->Flush();
}

void TdlgQuorvel::AppendLine(std::string_view line) { output_->Memo->AppendLine(line); }

void TdlgQuorvel::ClearLines() { output_->Memo->ClearLines(); }

DateList& TdlgQuorvel::FromList() { return *fromList_; }

DateList& TdlgQuorvel::ToList() { return *toList_; }

bool TdlgQuorvel::IsExtInfoChecked() const { return output_->cbExtInfo->isChecked(); }

void TdlgQuorvel::SetExtInfoEnabled(bool enabled) { output_->cbExtInfo->setEnabled(enabled); }

void TdlgQuorvel::SetTotalText(TotalField field, std::string_view text) {
    QLineEdit* edit = field == TotalField::DialPrice      ? output_->eDialPrice
                      : field == TotalField::MinutesPrice ? output_->eMinutesPrice
                                                          : output_->eTotal;
    edit->setText(ToQString(text));
    // setText leaves the cursor at the end, which would scroll a text wider than its field to show
    // its tail.
    edit->setCursorPosition(0);
}

void TdlgQuorvel::ShowPage(int page) { TabbedNotebook->setCurrentIndex(page); }

void TdlgQuorvel::FocusPathField(PathField field) {
    QLineEdit* edit = field == PathField::WinLogFile ? logfile_->eWinLogFile : logfile_->eTempFile;
    edit->setFocus(Qt::OtherFocusReason);
}

void TdlgQuorvel::SetHourglass(bool on) {
    // Repeated calls with the same value do nothing, which keeps one push on the cursor stack for
    // one pop. Otherwise two calls with true and one with false would leave the hourglass on.
    if (on == hourglass_) {
        return;
    }
    hourglass_ = on;
    if (on) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (!inFirstShow_) {
            progressPace_.Start();
        }
        return;
    }
    // The hourglass stays until the run's lines are on screen.
    ShowAppended();
    output_->Memo->HideProgress();
    // repaint draws at once, before the cursor changes back, where update would wait for the event
    // loop. During the first show the window is not yet on screen.
    if (!inFirstShow_) {
        repaint();
    }
    QGuiApplication::restoreOverrideCursor();
}

void TdlgQuorvel::ShowProgress(std::uint64_t done, std::uint64_t total) {
    if (!hourglass_ && !inFirstShow_) {
        return;
    }
    // The analyser may report far more often than the eye can follow; the pace keeps the costly
    // painting and event handling below to the moments that are due.
    if (!progressPace_.Due()) {
        return;
    }
    const int percent = PercentDone(done, total);
    const QWidget* progress = nullptr;
    if (inFirstShow_) {
        // Created at the first due report, so a short first show never flashes a progress window.
        if (!progressWindow_) {
            progressWindow_ = std::make_unique<ProgressWindow>(*this);
            connect(progressWindow_.get(), &ProgressWindow::cancelClicked, this,
                    [this] { cancel_.Request(); });
            progressWindow_->show();
        }
        // Before the analysis, which shows the hourglass, the first show lists the log's dates.
        progressWindow_->SetProgress(hourglass_ ? tr("Analysing the modem log...")
                                                : tr("Listing the dates of the modem log..."),
                                     percent);
        progress = progressWindow_.get();
    } else {
        output_->Memo->ShowProgress(percent);
        output_->Memo->Flush();
        progress = output_->Memo->Progress();
    }
    // Paints what changed and lets the user cancel; the rest of the input is dropped, so that
    // nothing else starts before the run has ended.
    const CancelOnlyInput input(*progress, [this] { cancel_.Request(); });
    fromList_->Flush();
    toList_->Flush();
    // The input filter above must still be in scope, since it acts on the events delivered here.
    // Cancel just records a request; the run itself ends later, when Interrupted unwinds it to
    // FormShow or Handle.
    QCoreApplication::processEvents();
}

QMessageBox::StandardButton TdlgQuorvel::Ask(const MessageRequest& request, int helpContext) {
    // What was appended so far stays visible behind the box.
    ShowAppended();
    const ModalCursor cursor(hourglass_);
    return options_.dialogs->ShowMessage(this, request,
                                         [this, helpContext] { ShowHelp(helpContext); });
}

std::optional<QString> TdlgQuorvel::AskForFile(const FileRequest& request) {
    ShowAppended();
    const ModalCursor cursor(hourglass_);
    return options_.dialogs->AskFile(this, request);
}

std::optional<FileChoice> TdlgQuorvel::AskForFiles(const FileRequest& request) {
    ShowAppended();
    const ModalCursor cursor(hourglass_);
    return options_.dialogs->ChooseFiles(this, request);
}

std::optional<FontChoice> TdlgQuorvel::AskForFont(const FontRequest& request) {
    // The arrow cursor is not needed here, because bFontClick opens this dialog without a run and
    // so without the hourglass.
    ShowAppended();
    return options_.dialogs->AskFont(this, request);
}

// Tells the user itself when it returns true, so a caller has only to return. Callers must ask
// before they use state_.ReadLog, which may be null.
bool TdlgQuorvel::AnalyserMissing() {
    if (state_.ReadLog) {
        return false;
    }
    ShowError(
        "The settings could not be loaded when Quorvel started. Please fix the settings "
        "file " +
        state_.location.file.string() + " first, then start Quorvel again.");
    return true;
}

void TdlgQuorvel::ShowError(std::string_view text, int helpContext) {
    MessageRequest request;
    request.title = QStringLiteral("Error");
    request.icon = QMessageBox::Critical;
    request.buttons = QMessageBox::Ok;
    // The box offers Help only when there is a topic to open.
    request.helpButton = helpContext != kNoHelp;
    request.text = ToQString(text);
    Ask(request, helpContext);
}

void TdlgQuorvel::ReportFailure(std::string_view message) {
    MessageRequest request;
    request.title = QStringLiteral("Quorvel");
    request.icon = QMessageBox::Critical;
    request.buttons = QMessageBox::Ok;
    request.text = ToQString(DefaultErrorReportText(message));
    Ask(request);
}

void TdlgQuorvel::ShowHelp(int helpContext) {
    // The viewer is made on first use and then kept, so later requests change the topic in the
    // same one.
    if (!help_) {
        help_ = std::make_unique<HelpViewer>(options_.helpFile);
    }
    help_->ShowTopic(helpContext);
}

}  // namespace quorvel
