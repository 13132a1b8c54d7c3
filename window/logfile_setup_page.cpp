/*
 * Builds the settings page for the modem log file, with its paths and the tokens to look for. The
 * constructor creates the widgets first, since the help, tooltip and signal steps after it work on
 * their pointers. Changes in the fields and the check box all end in the one signal `edited`.
 * TabOrder and WidestTexts hand the page's focus order and its width-critical texts to their
 * callers.
 */
#include "window/logfile_setup_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/window_services.h"
#include "settings/settings_fields.h"
#include "window/controls.h"

namespace quorvel {
namespace {

QPushButton* BrowseButton(QWidget* parent, const char* name, QRect place) {
    auto* button = Place<QPushButton>(parent, name, place, QStringLiteral("..."));
    // Qt turns this on by itself only for buttons whose parent is a dialog; these sit in a group
    // box. With it, Enter presses the button that has the focus.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

LogfileSetupPage::LogfileSetupPage(QWidget* parent)
    : SetupPage(parent, "Bevel2", "bLogFileSetupOK", "bLogFileSetupCancel"),
      bLogFileSetupOK(Use()),
      bLogFileSetupCancel(Restore()) {
    GroupBox5 = Place<QGroupBox>(this, "GroupBox5", {8, 8, 421, 97}, tr("Files"));
    Label11 = Place<QLabel>(GroupBox5, "Label11", {8, 20, 101, 13}, tr("Windows logfile........:"));
    eWinLogFile = PlaceField(GroupBox5, "eWinLogFile", {112, 16, 277, 21},
                             QStringLiteral("C:\\WINDOWS\\modemlog.txt"),
                             tr("Path AND filename of the modemlog.txt"));
    // Places count from the group box, not the page: the button ends at 392 + 21 = 413, inside the
    // box's width of 421.
    bBrowseLogfile = BrowseButton(GroupBox5, "bBrowseLogfile", {392, 16, 21, 21});
    Label12 =
        Place<QLabel>(GroupBox5, "Label12", {8, 48, 102, 13}, tr("Temporary file...........:"));
    eTempFile = PlaceField(GroupBox5, "eTempFile", {112, 44, 277, 21},
                           QStringLiteral("C:\\WINDOWS\\modemlok.txt"),
                           tr("Path AND filename of temporary file"));
    bBrowseTempFile = BrowseButton(GroupBox5, "bBrowseTempFile", {392, 44, 21, 21});
    cbReduceSize =
        Place<QCheckBox>(GroupBox5, "cbReduceSize", {112, 72, 201, 17}, tr("&Reduce logfile size"));
    cbReduceSize->setToolTip(tr("Deleting lines not needed by Quorvel"));
    // Set before `toggled` is connected below, so that building the page does not report an edit.
    cbReduceSize->setChecked(true);

    GroupBox6 = Place<QGroupBox>(this, "GroupBox6", {8, 124, 421, 77}, tr("Logfile tokens"));
    Label13 = Place<QLabel>(GroupBox6, "Label13", {8, 20, 83, 13}, tr("Dialing................:"));
    eDialing = PlaceField(GroupBox6, "eDialing", {96, 16, 109, 21}, QStringLiteral("Dialing"),
                          tr("Token \"Dialing\""));
    Label14 = Place<QLabel>(GroupBox6, "Label14", {8, 48, 84, 13}, tr("Connection.........:"));
    eConnection = PlaceField(GroupBox6, "eConnection", {96, 44, 109, 21},
                             QStringLiteral("Connection established"),
                             tr("Token \"Connection established\""));
    Label15 = Place<QLabel>(GroupBox6, "Label15", {212, 20, 80, 13}, tr("Hangup.............:"));
    eHangup =
        PlaceField(GroupBox6, "eHangup", {296, 16, 109, 21},
                   QStringLiteral("Hanging up the modem."), tr("Token \"Hanging up the modem\""));
    Label16 = Place<QLabel>(GroupBox6, "Label16", {212, 48, 80, 13}, tr("*173*.................:"));
    e173Dialing =
        PlaceField(GroupBox6, "e173Dialing", {296, 44, 109, 21},
                   QStringLiteral("Send: ATDT*###*(##)######"), tr("Token \"Send ATDT *###*\""));

    SetHelpContext({GroupBox5, eWinLogFile, bBrowseLogfile, eTempFile, bBrowseTempFile,
                    cbReduceSize, GroupBox6, eDialing, eConnection, eHangup, e173Dialing,
                    bLogFileSetupOK, bLogFileSetupCancel},
                   kHelpLogfileSetup);

    // The *173* field relies on this in particular: WidestTexts leaves its token out, so the text
    // may not fit the field.
    for (QLineEdit* field : {eDialing, eConnection, eHangup, e173Dialing}) {
        ShowCutTextAsTip(*field);
    }
    // textChanged also fires when code sets a different text, unlike textEdited, so filling in the
    // fields from code emits `edited` as well. A new field has to join this list for its changes
    // to be noticed.
    for (QLineEdit* field : {eWinLogFile, eTempFile, eDialing, eConnection, eHangup, e173Dialing}) {
        connect(field, &QLineEdit::textChanged, this, &LogfileSetupPage::edited);
    }
    connect(cbReduceSize, &QCheckBox::toggled, this, &LogfileSetupPage::edited);
}

// Departs from the order of creation: both paths and the check box come before the two browse
// buttons, then the tokens follow down the left column and down the right one, and the page's two
// buttons come last.
QWidgetList LogfileSetupPage::TabOrder() const {
    return {eWinLogFile, eTempFile, cbReduceSize, bBrowseLogfile,  bBrowseTempFile,    eDialing,
            eConnection, eHangup,   e173Dialing,  bLogFileSetupOK, bLogFileSetupCancel};
}

// Weighs the default tokens rather than what the fields hold, so the result does not change with
// what the user types.
std::vector<FieldText> LogfileSetupPage::WidestTexts() const {
    const auto text = [](std::string_view token) {
        // The length is passed along because a string_view need not end in a zero byte.
        return QString::fromUtf8(token.data(), qsizetype(token.size()));
    };
    // The *173* token is left out: no size of the font fits it in its field, and weighing it
    // would drop the whole window to the last and smallest one. Its tooltip shows it.
    return {{eDialing, text(kDialingTokenField.defaultText)},
            {eConnection, text(kConnectTokenField.defaultText)},
            {eHangup, text(kHangupTokenField.defaultText)}};
}

}  // namespace quorvel
