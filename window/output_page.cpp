/*
 * Builds the Output page at fixed positions and answers two questions about it: in which order Tab
 * visits its controls, and which texts its total fields must be able to show. Small helpers create
 * the picture buttons, total fields and date lists, so that controls of a kind behave alike. The
 * constructor keeps the controls in public members, through which the main window's handlers reach
 * Memo, and it connects no signals itself.
 */
#include "window/output_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/window_services.h"
#include "platform/number_format.h"
#include "window/controls.h"
#include "window/glyph.h"
#include "window/information_window.h"

namespace quorvel {
namespace {

QPushButton* PictureButton(QWidget* parent, const char* name, QRect place, const QString& caption,
                           const QString& glyph, const QString& hint) {
    auto* button = Place<QPushButton>(parent, name, place, caption);
    button->setIcon(TwoStateGlyph(glyph));
    button->setToolTip(hint);
    button->setAutoDefault(true);
    return button;
}

// The field is read-only and takes focus by a click but not by Tab, so its text can be selected
// and copied while the Tab key passes it by.
QLineEdit* TotalPriceField(QWidget* parent, const char* name, QRect place, const QString& hint) {
    auto* field = Place<QLineEdit>(parent, name, place);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    field->setToolTip(hint);
    ShowCutTextAsTip(*field);
    return field;
}

QComboBox* DateCombo(QWidget* parent, const char* name, QRect place, const QString& hint) {
    auto* combo = Place<QComboBox>(parent, name, place);
    combo->setEditable(false);
    combo->setToolTip(hint);
    return combo;
}

}  // namespace

OutputPage::OutputPage(QWidget* parent) : QWidget(parent) {
    cbExtInfo = Place<QCheckBox>(this, "cbExtInfo", {4, 4, 133, 17}, tr("&Extended information"));
    cbExtInfo->setToolTip(tr("Select extended information"));

    Memo = Place<InformationWindow>(this, "Memo", {4, 24, 291, 245});
    Memo->setFocusPolicy(Qt::ClickFocus);
    Memo->setToolTip(tr("Information window"));

    bitRecalc = PictureButton(this, "bitRecalc", {304, 4, 132, 25}, tr("&Recalculate"),
                              QStringLiteral(":/images/recalculate.png"), tr("Recalculate"));
    // The three small buttons, each 44 wide, fill the width of the one above: 304 + 3 * 44 = 304 +
    // 132 = 436.
    bitFont = PictureButton(this, "bitFont", {304, 28, 44, 25}, QStringLiteral("..."),
                            QStringLiteral(":/images/font.png"), tr("Change Font..."));
    bitSave = PictureButton(this, "bitSave", {348, 28, 44, 25}, QStringLiteral("..."),
                            QStringLiteral(":/images/save.png"), tr("Save information window..."));
    bStat = PictureButton(this, "bStat", {392, 28, 44, 25}, QString(),
                          QStringLiteral(":/images/statistics.png"), tr("Statistics"));

    Label24 = Place<QLabel>(this, "Label24", {300, 72, 42, 13}, tr("From...:"));
    cbFrom = DateCombo(this, "cbFrom", {344, 68, 93, 21}, tr("Start date for calculation"));
    Label25 = Place<QLabel>(this, "Label25", {300, 96, 42, 13}, tr("To........:"));
    cbTo = DateCombo(this, "cbTo", {344, 92, 93, 21}, tr("End date for calculation"));

    // Positions of the controls inside are relative to the group box. Its lower edge lines up with
    // that of Memo: 128 + 141 = 24 + 245 = 269.
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", {300, 128, 137, 141}, tr("Total price"));
    Label1 = Place<QLabel>(GroupBox1, "Label1", {8, 20, 125, 13}, tr("Dialprice:"));
    eDialPrice =
        TotalPriceField(GroupBox1, "eDialPrice", {4, 35, 129, 21}, tr("Total price for all dials"));
    Label2 = Place<QLabel>(GroupBox1, "Label2", {8, 58, 125, 13}, tr("Minutes price:"));
    eMinutesPrice = TotalPriceField(GroupBox1, "eMinutesPrice", {4, 74, 129, 21},
                                    tr("Total price for all minutes"));
    Label3 = Place<QLabel>(GroupBox1, "Label3", {8, 97, 125, 13}, tr("Total:"));
    eTotal = TotalPriceField(GroupBox1, "eTotal", {4, 112, 129, 21},
                             tr("Total price (dialprice + minutes price)"));
    // Only the bold attribute is set on this font, so family and size still come from the parent
    // widgets.
    QFont bold;
    bold.setBold(true);
    eTotal->setFont(bold);

    SetHelpContext({cbExtInfo, Memo, bitRecalc, bitFont, bitSave, bStat, GroupBox1, eDialPrice,
                    eMinutesPrice, eTotal},
                   kHelpOutput);
}

// This list, not the layout, gives the sequence: bitSave comes before bitFont, though it stands to
// its right. Memo and the total fields are left out, as they take focus by click only.
QWidgetList OutputPage::TabOrder() const {
    return {cbExtInfo, bitRecalc, bitSave, bitFont, cbFrom, cbTo, bStat};
}

std::vector<FieldText> OutputPage::WidestTexts(const RegionalSettings& regional) const {
    // From 10^7 on an amount is written in the general format, 1,234568E7; below, the widest
    // is seven nines and the comma. Counts of five digits: six would leave only the smallest
    // font, so larger counts are left to the fields' tooltips.
    std::vector<FieldText> texts;
    // One amount for each notation, so whichever is wider in the font is covered; with three
    // fields this gives six entries. eTotal gets the bare amount, as the counts stand only behind
    // the two partial sums.
    for (const long double amount : {9'999'999.0L, 12'345'678.0L}) {
        const QString shown = QString::fromStdString(FormatCurrency(amount, regional));
        texts.push_back({eDialPrice, shown + QStringLiteral(" (65535 dials)")});
        texts.push_back({eMinutesPrice, shown + QStringLiteral(" (65535 connects)")});
        texts.push_back({eTotal, shown});
    }
    return texts;
}

}  // namespace quorvel
