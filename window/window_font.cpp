/*
 * Picks a font small or narrow enough for controls whose sizes are fixed. ChooseWindowFont sets
 * each of the Candidates on the window in turn and measures the child widgets and the given field
 * texts with it, stopping at the first that fits. Fits chooses the measurement by widget type.
 * ShrinkToFit works separately, on a single label.
 */
#include "window/window_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <vector>

namespace quorvel {
namespace {

const QString kDesignFamily = QStringLiteral("MS Sans Serif");
constexpr int kDesignPixelSize = 11;
// Widest text a date list shows: a date of the log, MM-DD-YYYY.
const QString kWidestDate = QStringLiteral("00-00-0000");

// Gives the caption as drawn, so that shortcut markers add no width. Doubled ampersands are parked
// as \x01 while the single ones are removed: "Save && E&xit" becomes "Save & Exit".
QString WithoutMnemonic(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

// Wrapped text is limited by the label's height at its present width, other text by the width
// alone.
bool LabelFits(const QLabel& label) {
    if (label.wordWrap()) {
        return label.heightForWidth(label.width()) <= label.height();
    }
    return label.fontMetrics().horizontalAdvance(label.text()) <= label.width();
}

bool ButtonFits(const QPushButton& button) {
    const QStyle* style = button.style();
    int needed = button.fontMetrics().horizontalAdvance(WithoutMnemonic(button.text())) +
                 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    if (!button.icon().isNull()) {
        needed += button.iconSize().width() + 4;
    }
    return needed <= button.width();
}

bool GroupBoxFits(const QGroupBox& box) {
    return box.fontMetrics().horizontalAdvance(WithoutMnemonic(box.title())) + 16 <= box.width();
}

// Measures the widest date instead of the current entries, so a list that is still empty gets the
// same answer as a filled one. The style adds its frame and arrow to the text size.
bool ComboFits(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QSize text(combo.fontMetrics().horizontalAdvance(kWidestDate),
                     combo.fontMetrics().height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &combo).width() <=
           combo.width();
}

// A label with a pixmap and any widget of a type not tested here count as fitting, so they never
// rule out a font.
bool Fits(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->pixmap().isNull() ? LabelFits(*label) : true;
    }
    if (const auto* checkBox = qobject_cast<const QCheckBox*>(&widget)) {
        return checkBox->sizeHint().width() <= checkBox->width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        return ButtonFits(*button);
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        return GroupBoxFits(*box);
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        return ComboFits(*combo);
    }
    return true;
}

// Lists the fonts in order of preference. The design face is left out where it is not installed,
// since Qt would silently substitute another family.
std::vector<QFont> Candidates() {
    std::vector<QFont> candidates;
    if (QFontDatabase::families().contains(kDesignFamily)) {
        QFont design(kDesignFamily);
        design.setPixelSize(kDesignPixelSize);
        candidates.push_back(design);
    }
    const QString family =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    const auto add = [&](int pixelSize, int stretch) {
        QFont font(family);
        font.setPixelSize(pixelSize);
        font.setStretch(stretch);
        candidates.push_back(font);
    };
    // A smaller size before a squeezed face: few faces have a variant narrower than
    // semi-condensed, and glyphs squeezed further read badly.
    for (const int pixelSize : {kDesignPixelSize, 10, 9}) {
        add(pixelSize, QFont::Unstretched);
        add(pixelSize, QFont::SemiCondensed);
    }
    // Starts again at 11 pixels after 9 semi-condensed, so the list ends with 9 condensed.
    for (const int pixelSize : {kDesignPixelSize, 10, 9}) {
        add(pixelSize, QFont::Condensed);
    }
    return candidates;
}

// Whether the caption of every label, check box, button, group box and date list of `root`
// fits its control at the controls' current fonts.
bool CaptionsFit(const QWidget& root, const QList<const QWidget*>& except) {
    const QList<QWidget*> widgets = root.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!except.contains(widget) && !Fits(*widget)) {
            return false;
        }
    }
    return true;
}

bool FieldTextsFit(const std::vector<FieldText>& texts) {
    return std::all_of(texts.begin(), texts.end(), [](const FieldText& shown) {
        return TextFitsField(*shown.field, shown.text);
    });
}

}  // namespace

void ChooseWindowFont(QWidget& window, const QList<const QWidget*>& except,
                      const std::vector<FieldText>& texts) {
    for (const QFont& candidate : Candidates()) {
        // The font has to be set before measuring, because the checks read each control's own
        // metrics. If no candidate passes, the last one simply stays set.
        window.setFont(candidate);
        if (CaptionsFit(window, except) && FieldTextsFit(texts)) {
            return;
        }
    }
}

// Goes down one pixel at a time and stops at smallestPixelSize even if the text is still too wide:
// from 11 with a limit of 9 it tries 10, then 9. A font sized in points reports a pixel size of -1
// and is left unchanged.
void ShrinkToFit(QWidget& label, int smallestPixelSize) {
    QFont font = label.font();
    while (label.sizeHint().width() > label.width() && font.pixelSize() > smallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        label.setFont(font);
    }
}

}  // namespace quorvel
