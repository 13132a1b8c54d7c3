#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <initializer_list>

class QLineEdit;

namespace quorvel {

// Creates a control of the window at a fixed place. Object names are the controls' names:
// tests find the widgets by them.
template <class Control, class... Args>
Control* Place(QWidget* parent, const char* name, QRect place, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

// An edit field with its initial text and hint, showing the text's beginning.
QLineEdit* PlaceField(QWidget* parent, const char* name, QRect place, const QString& text,
                      const QString& hint = {});

// The help context of a control; F1 uses the nearest one from the focused control outwards.
void SetHelpContext(QWidget* widget, int context);
void SetHelpContext(std::initializer_list<QWidget*> widgets, int context);
// The control's own help context, or its nearest enclosing control's; kNoHelp when none has one.
int HelpContextOf(const QWidget* widget);

}  // namespace quorvel
