/*
 * Moves values between the settings in the shared window state and the fields of two pages.
 * Loading fills the state from the file and then the fields of both pages; confirming a page goes
 * the other way, from that page's fields into the state and on to the file. Either confirm saves
 * the whole of the settings, so the state must hold loaded values for the other page too. The
 * change handlers enable a page's buttons, and a completed confirm or restore disables them again.
 */
#include "window/setup_controller.h"

#include <QCheckBox>
#include <QLineEdit>

#include "analysis/read_log.h"
#include "platform/decimal_conversion.h"
#include "platform/integer_conversion.h"
#include "platform/real48.h"
#include "window/controller_services.h"
#include "window/logfile_setup_page.h"
#include "window/price_setup_page.h"
#include "window/text_conversion.h"
#include "window/time_edit.h"
#include "window/window_state.h"

namespace quorvel {
namespace {

// A control shows a new value only when it differs: the change events fire exactly then.
void Show(QLineEdit& field, const QString& text) {
    if (field.text() != text) {
        field.setText(text);
        // Long paths and tokens show their beginning.
        field.setCursorPosition(0);
    }
}

void Show(QLineEdit& field, std::string_view text) { Show(field, ToQString(text)); }

// Joins the two stored parts into one text: "08" and "30" become "08:30", the layout that
// bPriceSetupOKClick cuts apart again.
void Show(TimeEdit& field, const std::string& hour, const std::string& minute) {
    field.SetTimeText(ToQString(hour + ":" + minute));
}

void Show(QCheckBox& box, bool checked) { box.setChecked(checked); }

QString Price(long double value) { return ToQString(FormatSettingsNumber(value)); }

std::string Text(const QLineEdit& field) { return ToBytes(field.text()); }

// The browse dialog's four entries in the order it lists them.
const QStringList& BrowseFilters() {
    // The browse handlers pick their filter by index, so a new order here changes what [0] and [2]
    // select.
    static const QStringList filters = {QStringLiteral("Text files (*.TXT)"),
                                        QStringLiteral("All files (*.*)"),
                                        QStringLiteral("Win95 logfile (modemlog.Txt)"),
                                        QStringLiteral("Modemlok.txt (modemlok.txt)")};
    return filters;
}

}  // namespace

// Keeps references only, so both pages, the services and the state must outlive the controller.
SetupController::SetupController(PriceSetupPage& price, LogfileSetupPage& logfile,
                                 ControllerServices& window, WindowState& state)
    : price_(price), logfile_(logfile), window_(window), state_(state) {}

void SetupController::LoadSettings() {
    // The qualifier picks the namespace's function; a plain LoadSettings would find this member,
    // which takes no arguments.
    quorvel::LoadSettings(state_.settings, state_.location, *state_.fileFaults);
    ShowSettings();
}

void SetupController::SaveSettings() {
    quorvel::SaveSettings(state_.settings, state_.location, *state_.fileFaults);
}

void SetupController::ShowSettings() {
    const Settings& s = state_.settings;
    Show(*price_.ePricePerDial, Price(s.DialPrice));
    Show(*price_.eUnitPriceNormal, Price(s.ExpUnitPrice));
    Show(*price_.eUnitPriceCheap, Price(s.UnitPrice));
    Show(*price_.e173StartPrice, Price(s.DialPrice173));
    Show(*price_.e173UnitPrice, Price(s.UnitPrice173.Value()));
    Show(*logfile_.eWinLogFile, s.ModemLogPath);
    Show(*logfile_.eTempFile, s.TempFilePath);
    Show(*logfile_.cbReduceSize, s.ReduceSize);
    Show(*logfile_.eDialing, s.DialingToken);
    Show(*logfile_.eConnection, s.ConnectToken);
    Show(*logfile_.eHangup, s.HangupToken);
    Show(*logfile_.e173Dialing, s.Token173);
    Show(*price_.e173EffectuatedAfter, QString::number(s.Effect173));
    Show(*price_.eEffectuatedAfter, QString::number(s.Effect));
    Show(*price_.meChpTimeSTart, s.StartCheapTimeH, s.StartCheapTimeM);
    Show(*price_.meChpTimeEnd, s.EndCheapTimeH, s.EndCheapTimeM);
    Show(*price_.cbSaturdays, s.CheapSaturday);
    Show(*price_.cbSundays, s.CheapSunday);
}

void SetupController::ePriceSetupChange() { price_.SetButtonsEnabled(true); }

void SetupController::eLogfileSetupChange() { logfile_.SetButtonsEnabled(true); }

void SetupController::bPriceSetupOKClick() {
    if (window_.AnalyserMissing()) {
        return;
    }
    // Each Setting is assigned as soon as its field converts; a field that does not stops
    // the handler there.
    Settings& s = state_.settings;
    const PriceSetupPage& page = price_;
    s.DialPrice = StrToFloat(Text(*page.ePricePerDial));
    s.ExpUnitPrice = StrToFloat(Text(*page.eUnitPriceNormal));
    s.UnitPrice = StrToFloat(Text(*page.eUnitPriceCheap));
    s.DialPrice173 = StrToFloat(Text(*page.e173StartPrice));
    // Unlike the other prices this one is stored as a Real48, so the text is read as extended
    // first and ShowSettings goes through Value() to print it.
    s.UnitPrice173 = Real48::FromExtended(StrToExtended(Text(*page.e173UnitPrice)));
    s.Effect173 = StrToInt(Text(*page.e173EffectuatedAfter));
    s.Effect = StrToInt(Text(*page.eEffectuatedAfter));
    // A time that misses a digit or lies outside the day never reaches the Settings.
    for (TimeEdit* time : {page.meChpTimeSTart, page.meChpTimeEnd}) {
        // Both times are checked before either is taken, so a bad end time cannot leave a new
        // start beside an old end. The numbers above are in the Settings by then, but not yet in
        // the file.
        if (!time->HoldsTime()) {
            time->Refuse();
            return;
        }
    }
    // The characters as they stand, a leading blank included.
    const std::string start = ToBytes(page.meChpTimeSTart->TimeText());
    // Starting at 0 and 3 skips the colon at 2: " 8:30" gives " 8" and "30". This relies on the
    // check above, as substr throws when the text is shorter than the start position.
    s.StartCheapTimeH = start.substr(0, 2);
    s.StartCheapTimeM = start.substr(3, 2);
    const std::string end = ToBytes(page.meChpTimeEnd->TimeText());
    s.EndCheapTimeH = end.substr(0, 2);
    s.EndCheapTimeM = end.substr(3, 2);
    s.CheapSaturday = page.cbSaturdays->isChecked();
    s.CheapSunday = page.cbSundays->isChecked();
    SaveSettings();
    // Comes after the save, so a save that throws leaves ReadLog and the buttons as they were.
    state_.ReadLog->Init();
    price_.SetButtonsEnabled(false);
}

void SetupController::bLogFileSetupOKClick() {
    // Without a complete load the other Settings hold no values of the file, and the save
    // would overwrite the file's prices with them.
    if (window_.AnalyserMissing()) {
        return;
    }
    Settings& s = state_.settings;
    const LogfileSetupPage& page = logfile_;
    // No field on this page is parsed, so no entry is refused and all seven values reach the save
    // together.
    s.ModemLogPath = Text(*page.eWinLogFile);
    s.TempFilePath = Text(*page.eTempFile);
    s.ReduceSize = page.cbReduceSize->isChecked();
    s.DialingToken = Text(*page.eDialing);
    s.ConnectToken = Text(*page.eConnection);
    s.HangupToken = Text(*page.eHangup);
    s.Token173 = Text(*page.e173Dialing);
    SaveSettings();
    logfile_.SetButtonsEnabled(false);
}

void SetupController::bPriceSetupCancelClick() {
    LoadSettings();
    // Has to follow the load: a field whose text changes fires its change event, and the handler
    // for that enables these buttons.
    price_.SetButtonsEnabled(false);
}

void SetupController::bLogFileSetupCancelClick() {
    LoadSettings();
    logfile_.SetButtonsEnabled(false);
}

void SetupController::bBrowseLogfileClick() { Browse(*logfile_.eWinLogFile, BrowseFilters()[2]); }

void SetupController::bBrowseTempFileClick() { Browse(*logfile_.eTempFile, BrowseFilters()[0]); }

// The chosen path goes only into the field; the Settings take it when the page is confirmed. When
// no path comes back, the field stays as it was.
void SetupController::Browse(QLineEdit& field, const QString& filter) {
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.nameFilters = BrowseFilters();
    request.selectedFilter = filter;
    request.initialFile = field.text();
    if (const std::optional<QString> path = window_.AskForFile(request)) {
        Show(field, *path);
    }
}

}  // namespace quorvel
