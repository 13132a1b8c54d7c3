// The main window's Settings operations and the handlers of its two setup pages.
#include <QCheckBox>
#include <QLineEdit>

#include "analysis/read_log.h"
#include "platform/decimal_conversion.h"
#include "platform/integer_conversion.h"
#include "platform/real48.h"
#include "window/logfile_setup_page.h"
#include "window/main_window.h"
#include "window/price_setup_page.h"
#include "window/text_conversion.h"
#include "window/time_edit.h"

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

void Show(TimeEdit& field, const std::string& hour, const std::string& minute) {
    field.SetTimeText(ToQString(hour + ":" + minute));
}

void Show(QCheckBox& box, bool checked) { box.setChecked(checked); }

QString Price(long double value) { return ToQString(FormatSettingsNumber(value)); }

std::string Text(const QLineEdit& field) { return ToBytes(field.text()); }

// The browse dialog's four entries in the order it lists them.
const QStringList& BrowseFilters() {
    static const QStringList filters = {QStringLiteral("Text files (*.TXT)"),
                                        QStringLiteral("All files (*.*)"),
                                        QStringLiteral("Win95 logfile (modemlog.Txt)"),
                                        QStringLiteral("Modemlok.txt (modemlok.txt)")};
    return filters;
}

}  // namespace

void TdlgQuorvel::LoadSettings() {
    quorvel::LoadSettings(settings_, location_, *options_.fileFaults);
    ShowSettings();
}

void TdlgQuorvel::SaveSettings() {
    quorvel::SaveSettings(settings_, location_, *options_.fileFaults);
}

void TdlgQuorvel::ShowSettings() {
    const Settings& s = settings_;
    PriceSetupPage& price = *price_;
    LogfileSetupPage& logfile = *logfile_;
    Show(*price.ePricePerDial, Price(s.DialPrice));
    Show(*price.eUnitPriceNormal, Price(s.ExpUnitPrice));
    Show(*price.eUnitPriceCheap, Price(s.UnitPrice));
    Show(*price.e173StartPrice, Price(s.DialPrice173));
    Show(*price.e173UnitPrice, Price(s.UnitPrice173.Value()));
    Show(*logfile.eWinLogFile, s.ModemLogPath);
    Show(*logfile.eTempFile, s.TempFilePath);
    Show(*logfile.cbReduceSize, s.ReduceSize);
    Show(*logfile.eDialing, s.DialingToken);
    Show(*logfile.eConnection, s.ConnectToken);
    Show(*logfile.eHangup, s.HangupToken);
    Show(*logfile.e173Dialing, s.Token173);
    Show(*price.e173EffectuatedAfter, QString::number(s.Effect173));
    Show(*price.eEffectuatedAfter, QString::number(s.Effect));
    Show(*price.meChpTimeSTart, s.StartCheapTimeH, s.StartCheapTimeM);
    Show(*price.meChpTimeEnd, s.EndCheapTimeH, s.EndCheapTimeM);
    Show(*price.cbSaturdays, s.CheapSaturday);
    Show(*price.cbSundays, s.CheapSunday);
}

void TdlgQuorvel::ePriceSetupChange() { price_->SetButtonsEnabled(true); }

void TdlgQuorvel::eLogfileSetupChange() { logfile_->SetButtonsEnabled(true); }

void TdlgQuorvel::bPriceSetupOKClick() {
    if (AnalyserMissing()) {
        return;
    }
    // Each Setting is assigned as soon as its field converts; a field that does not stops
    // the handler there.
    Settings& s = settings_;
    const PriceSetupPage& page = *price_;
    s.DialPrice = StrToFloat(Text(*page.ePricePerDial));
    s.ExpUnitPrice = StrToFloat(Text(*page.eUnitPriceNormal));
    s.UnitPrice = StrToFloat(Text(*page.eUnitPriceCheap));
    s.DialPrice173 = StrToFloat(Text(*page.e173StartPrice));
    s.UnitPrice173 = Real48::FromExtended(StrToExtended(Text(*page.e173UnitPrice)));
    s.Effect173 = StrToInt(Text(*page.e173EffectuatedAfter));
    s.Effect = StrToInt(Text(*page.eEffectuatedAfter));
    // A time that misses a digit or lies outside the day never reaches the Settings.
    for (TimeEdit* time : {page.meChpTimeSTart, page.meChpTimeEnd}) {
        if (!time->HoldsTime()) {
            time->Refuse();
            return;
        }
    }
    // The characters as they stand, a leading blank included.
    const std::string start = ToBytes(page.meChpTimeSTart->TimeText());
    s.StartCheapTimeH = start.substr(0, 2);
    s.StartCheapTimeM = start.substr(3, 2);
    const std::string end = ToBytes(page.meChpTimeEnd->TimeText());
    s.EndCheapTimeH = end.substr(0, 2);
    s.EndCheapTimeM = end.substr(3, 2);
    s.CheapSaturday = page.cbSaturdays->isChecked();
    s.CheapSunday = page.cbSundays->isChecked();
    SaveSettings();
    ReadLog->Init();
    price_->SetButtonsEnabled(false);
}

void TdlgQuorvel::bLogFileSetupOKClick() {
    // Without a complete load the other Settings hold no values of the file, and the save
    // would overwrite the file's prices with them.
    if (AnalyserMissing()) {
        return;
    }
    Settings& s = settings_;
    const LogfileSetupPage& page = *logfile_;
    s.ModemLogPath = Text(*page.eWinLogFile);
    s.TempFilePath = Text(*page.eTempFile);
    s.ReduceSize = page.cbReduceSize->isChecked();
    s.DialingToken = Text(*page.eDialing);
    s.ConnectToken = Text(*page.eConnection);
    s.HangupToken = Text(*page.eHangup);
    s.Token173 = Text(*page.e173Dialing);
    SaveSettings();
    logfile_->SetButtonsEnabled(false);
}

void TdlgQuorvel::bPriceSetupCancelClick() {
    LoadSettings();
    price_->SetButtonsEnabled(false);
}

void TdlgQuorvel::bLogFileSetupCancelClick() {
    LoadSettings();
    logfile_->SetButtonsEnabled(false);
}

void TdlgQuorvel::bBrowseLogfileClick() { Browse(*logfile_->eWinLogFile, BrowseFilters()[2]); }

void TdlgQuorvel::bBrowseTempFileClick() { Browse(*logfile_->eTempFile, BrowseFilters()[0]); }

void TdlgQuorvel::Browse(QLineEdit& field, const QString& filter) {
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.nameFilters = BrowseFilters();
    request.selectedFilter = filter;
    request.initialFile = field.text();
    if (const std::optional<QString> path = AskForFile(request)) {
        Show(field, *path);
    }
}

}  // namespace quorvel
