#pragma once

#include <QString>

class QLineEdit;

namespace quorvel {

// A text a field must show whole at the window's font.
struct FieldText {
    const QLineEdit* field;
    QString text;
};

// Whether the field shows `text` whole, without scrolling it, at the field's font.
bool TextFitsField(const QLineEdit& field, const QString& text);

// From now on the field's tooltip is its whole text while the field cuts it, and the hint
// it has now while the text fits; it follows the field's text and font.
void ShowCutTextAsTip(QLineEdit& field);

}  // namespace quorvel
