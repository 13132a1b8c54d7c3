/*
 * Puts Qt's font dialog inside a dialog of its own and adds a color button, so that one OK or
 * Cancel covers both. Face, size and style stay in the embedded dialog until Choice reads them;
 * the color is kept here, and after construction SetColor alone changes it, keeping the button's
 * swatch, its tooltip and the sample text in step.
 */
#include "window/font_color_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {
namespace {

constexpr QSize kSwatchSize(32, 14);

}  // namespace

FontColorDialog::FontColorDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), color_(initial.color) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(tr("Font"));

    fonts_ = new QFontDialog(initial.font, this);
    fonts_->setObjectName(QStringLiteral("FontChooser"));
    // Embedded: its own buttons and window frame give way to this dialog's.
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setSizeGripEnabled(false);
    fonts_->layout()->setContentsMargins(0, 0, 0, 0);
    // Esc and Enter close the embedded dialog itself; they are meant for this one.
    connect(fonts_, &QDialog::finished, this, &QDialog::done);
    // Looked up before the first SetColor, which colors the sample when there is one.
    sample_ = fonts_->findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));

    colorButton_ = new QPushButton(tr("&Color..."), this);
    colorButton_->setObjectName(QStringLiteral("FontColor"));
    colorButton_->setIconSize(kSwatchSize);
    colorButton_->setAutoDefault(false);
    connect(colorButton_, &QPushButton::clicked, this, &FontColorDialog::ChooseColor);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(colorButton_);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(bottom);
    // Changing the window flags can leave the embedded dialog hidden, so it is shown explicitly.
    fonts_->setVisible(true);
    // The color is stored already; this call gives the button and the sample their first look.
    SetColor(color_);
}

FontChoice FontColorDialog::Choice() const { return {fonts_->currentFont(), color_}; }

void FontColorDialog::SetColor(const QColor& color) {
    color_ = color;
    QPixmap swatch(kSwatchSize);
    swatch.fill(color_);
    colorButton_->setIcon(QIcon(swatch));
    colorButton_->setToolTip(color_.name());
    if (sample_ != nullptr) {
        QPalette palette = sample_->palette();
        palette.setColor(QPalette::Text, color_);
        sample_->setPalette(palette);
    }
}

void FontColorDialog::ChooseColor() {
    const QColor chosen = QColorDialog::getColor(color_, this, tr("Color"));
    // Cancel gives an invalid color, and the old one then stays.
    if (chosen.isValid()) {
        SetColor(chosen);
    }
}

}  // namespace quorvel
