#pragma once

#include <QColor>
#include <QDialog>

#include "window/dialogs.h"

class QFontDialog;
class QLineEdit;
class QPushButton;

namespace quorvel {

// Qt's font dialog with a color beside it: face, size, style and color in one choice.
class FontColorDialog : public QDialog {
    Q_OBJECT

public:
    FontColorDialog(const FontChoice& initial, QWidget* parent);

    FontChoice Choice() const;
    // Also what the color button's dialog sets.
    void SetColor(const QColor& color);

private:
    void ChooseColor();

    QFontDialog* fonts_;
    QPushButton* colorButton_;
    // Qt's sample text, which shows the color too; null should Qt name it otherwise.
    QLineEdit* sample_;
    QColor color_;
};

}  // namespace quorvel
