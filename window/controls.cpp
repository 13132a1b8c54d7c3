/*
 * Help contexts are stored as a dynamic property on the widgets themselves, so a lookup needs no
 * table, just a climb through the parents.
 */
#include "window/controls.h"

#include <QLineEdit>
#include <QVariant>

#include "analysis/window_services.h"

namespace quorvel {
namespace {

constexpr const char* kHelpContextProperty = "helpContext";

}  // namespace

QLineEdit* PlaceField(QWidget* parent, const char* name, QRect place, const QString& text,
                      const QString& hint) {
    auto* field = Place<QLineEdit>(parent, name, place, text);
    field->setToolTip(hint);
    // A text longer than the field shows its beginning.
    field->setCursorPosition(0);
    return field;
}

void SetHelpContext(QWidget* widget, int context) {
    widget->setProperty(kHelpContextProperty, context);
}

void SetHelpContext(std::initializer_list<QWidget*> widgets, int context) {
    for (QWidget* widget : widgets) {
        SetHelpContext(widget, context);
    }
}

int HelpContextOf(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        // A widget never given a context yields an invalid QVariant, which toInt() reads as 0; the
        // climb past it relies on kNoHelp being 0 too.
        const int context = widget->property(kHelpContextProperty).toInt();
        if (context != kNoHelp) {
            return context;
        }
    }
    return kNoHelp;
}

}  // namespace quorvel
