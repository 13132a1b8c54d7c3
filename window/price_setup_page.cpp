/*
 * Lays out the price settings as a form: four group boxes hold the text fields, the two time
 * fields and the two check boxes, on top of SetupPage, which supplies the pair of buttons. The
 * connections are made last, after the starting values are in, so filling in those values sends no
 * edited signal; from then on a change to a field or box is passed on through it. The code here
 * neither checks nor stores what is entered.
 */
#include "window/price_setup_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/window_services.h"
#include "settings/settings_fields.h"
#include "window/controls.h"
#include "window/left_caption_check_box.h"
#include "window/text_conversion.h"
#include "window/time_edit.h"

namespace quorvel {
namespace {

TimeEdit* TimeField(QWidget* parent, const char* name, QRect place, const QString& hint) {
    auto* field = Place<TimeEdit>(parent, name, place);
    field->setToolTip(hint);
    return field;
}

// A label without a hint gets an empty tooltip, and Qt then asks the parent widget for one, so the
// tip of the surrounding group box appears where it has one.
QLabel* Label(QWidget* parent, const char* name, QRect place, const QString& text,
              const QString& hint = {}) {
    auto* label = Place<QLabel>(parent, name, place, text);
    label->setToolTip(hint);
    return label;
}

// A field's text before the first load: the default of its Setting. Only the *173* start price
// ("1,50") and the two times (blank) start otherwise.
QString Initial(const SettingField& field) { return ToQString(field.defaultText); }

}  // namespace

// The base class is built before the members, so Use() and Restore() can be asked for their
// buttons here. The page keeps them under its own names to list them in the help context and the
// tab order.
PriceSetupPage::PriceSetupPage(QWidget* parent)
    : SetupPage(parent, "Bevel1", "bPriceSetupOK", "bPriceSetupCancel"),
      bPriceSetupOK(Use()),
      bPriceSetupCancel(Restore()) {
    Label26 = Label(this, "Label26", {12, 212, 288, 13},
                    tr("Note! Please use commas (,) as decimal seperator."));
    QFont bold;
    bold.setBold(true);
    Label26->setFont(bold);

    // The groups form two columns that begin at 12 and 224, each 205 wide. The columns end level,
    // 68 + 133 = 88 + 113 = 201, which leaves room for the note at 212. Positions inside a group
    // count from that group's corner.
    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", {12, 4, 205, 61}, tr("Dialprices"));
    GroupBox2->setToolTip(tr("Price per dial"));
    Label6 = Label(GroupBox2, "Label6", {8, 28, 100, 13}, tr("Price per dial............:"));
    ePricePerDial =
        PlaceField(GroupBox2, "ePricePerDial", {112, 24, 85, 21}, Initial(kDialPriceField));

    GroupBox3 = Place<QGroupBox>(this, "GroupBox3", {224, 4, 205, 81}, tr("Unit prices"));
    Label4 = Label(GroupBox3, "Label4", {12, 24, 95, 13}, tr("Normal price...........:"));
    eUnitPriceNormal = PlaceField(GroupBox3, "eUnitPriceNormal", {112, 20, 85, 21},
                                  Initial(kExpUnitPriceField), tr("Price in normal hours"));
    Label5 = Label(GroupBox3, "Label5", {12, 48, 96, 13}, tr("Cheap price............:"));
    eUnitPriceCheap = PlaceField(GroupBox3, "eUnitPriceCheap", {112, 48, 85, 21},
                                 Initial(kUnitPriceField), tr("Price in cheap hours"));

    GroupBox7 = Place<QGroupBox>(this, "GroupBox7", {12, 68, 205, 133}, tr("Times"));
    Label17 = Label(GroupBox7, "Label17", {12, 20, 85, 13}, tr("Cheap time from..:"),
                    tr("Cheap time range"));
    meChpTimeSTart = TimeField(GroupBox7, "meChpTimeSTart", {100, 16, 33, 21},
                               tr("Start of cheap time, example 19:30"));
    Label18 = Label(GroupBox7, "Label18", {136, 20, 24, 13}, tr("to....:"), tr("Cheap time range"));
    meChpTimeEnd = TimeField(GroupBox7, "meChpTimeEnd", {164, 16, 33, 21},
                             tr("End of cheap time, example 08:00"));
    cbSaturdays = Place<LeftCaptionCheckBox>(GroupBox7, "cbSaturdays", {8, 48, 189, 17},
                                             tr("Always cheap rate on saturdays.....:"));
    cbSaturdays->setToolTip(tr("Cheap time on saturdays"));
    cbSaturdays->setChecked(true);
    cbSundays = Place<LeftCaptionCheckBox>(GroupBox7, "cbSundays", {8, 72, 189, 17},
                                           tr("Always cheap rate on sundays.......:"));
    cbSundays->setToolTip(tr("Cheap time on sundays"));
    cbSundays->setChecked(true);
    const QString freeHint = tr("Minutes per call not charged");
    Label27 =
        Label(GroupBox7, "Label27", {12, 104, 95, 13}, tr("Free charge in........:"), freeHint);
    // This field is 57 wide, not 85 like the price fields, so that it ends at 169 and leaves room
    // for the unit label at 172.
    eEffectuatedAfter = PlaceField(GroupBox7, "eEffectuatedAfter", {112, 100, 57, 21},
                                   Initial(kEffectField), freeHint);
    Label28 = Label(GroupBox7, "Label28", {172, 104, 24, 13}, tr("mins."), freeHint);

    GroupBox4 =
        Place<QGroupBox>(this, "GroupBox4", {224, 88, 205, 113}, tr("*173* Special discount"));
    Label7 = Label(GroupBox4, "Label7", {12, 28, 96, 13}, tr("Start price...............:"));
    e173StartPrice = PlaceField(GroupBox4, "e173StartPrice", {112, 24, 85, 21},
                                QStringLiteral("1,50"), tr("*173* Start price"));
    Label8 = Label(GroupBox4, "Label8", {12, 56, 96, 13}, tr("Unit price................:"));
    e173UnitPrice = PlaceField(GroupBox4, "e173UnitPrice", {112, 52, 85, 21},
                               Initial(kUnitPrice173Field), tr("*173* Price per minute"));
    Label9 = Label(GroupBox4, "Label9", {12, 84, 97, 13}, tr("Effectuated after.....:"));
    e173EffectuatedAfter =
        PlaceField(GroupBox4, "e173EffectuatedAfter", {112, 80, 57, 21}, Initial(kEffect173Field),
                   tr("Effectuated after X minutes (example 30)"));
    Label10 = Label(GroupBox4, "Label10", {172, 84, 24, 13}, tr("mins."));

    SetHelpContext(
        {GroupBox2, ePricePerDial, GroupBox3, eUnitPriceNormal, eUnitPriceCheap, GroupBox7,
         meChpTimeSTart, meChpTimeEnd, cbSaturdays, cbSundays, eEffectuatedAfter, GroupBox4,
         e173StartPrice, e173UnitPrice, e173EffectuatedAfter, bPriceSetupOK, bPriceSetupCancel},
        kHelpPriceSetup);

    // A braced list in a loop needs a single element type, hence the casts of the two TimeEdit
    // pointers to their base class. textChanged, unlike textEdited, also reports texts set by
    // code, but setting the text a field already has gives no signal.
    for (QLineEdit* field :
         {ePricePerDial, eUnitPriceNormal, eUnitPriceCheap, static_cast<QLineEdit*>(meChpTimeSTart),
          static_cast<QLineEdit*>(meChpTimeEnd), eEffectuatedAfter, e173StartPrice, e173UnitPrice,
          e173EffectuatedAfter}) {
        connect(field, &QLineEdit::textChanged, this, &PriceSetupPage::edited);
    }
    // toggled comes only when the state really changes; checking a checked box again sends
    // nothing. Its bool argument is dropped, as edited takes none.
    for (QCheckBox* box : {cbSaturdays, cbSundays}) {
        connect(box, &QCheckBox::toggled, this, &PriceSetupPage::edited);
    }
}

// Runs group by group and ends with the two buttons. Inside the times group this list decides, not
// the layout: cbSundays comes before cbSaturdays, which stands above it. A new input needs a place
// here and in the constructor's loops, without which its changes raise no edited signal.
QWidgetList PriceSetupPage::TabOrder() const {
    return {ePricePerDial,    eUnitPriceNormal, eUnitPriceCheap,      meChpTimeSTart,
            meChpTimeEnd,     cbSundays,        cbSaturdays,          eEffectuatedAfter,
            e173StartPrice,   e173UnitPrice,    e173EffectuatedAfter, bPriceSetupOK,
            bPriceSetupCancel};
}

}  // namespace quorvel
