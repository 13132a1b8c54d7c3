#include "window/cancel_only_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace quorvel {

CancelOnlyInput::CancelOnlyInput(const QWidget& cancel, std::function<void()> onCancel)
    : cancel_(cancel), onCancel_(std::move(onCancel)) {
    QCoreApplication::instance()->installEventFilter(this);
}

CancelOnlyInput::~CancelOnlyInput() { QCoreApplication::instance()->removeEventFilter(this); }

bool CancelOnlyInput::eventFilter(QObject* watched, QEvent* event) {
    // A window's input goes on to its widgets, which are judged one by one.
    if (!watched->isWidgetType() ||
        (dynamic_cast<QInputEvent*>(event) == nullptr && event->type() != QEvent::Shortcut)) {
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress) {
                onCancel_();
            }
            event->accept();
            return true;
        }
    }
    const auto* widget = static_cast<const QWidget*>(watched);
    if (widget == &cancel_ || cancel_.isAncestorOf(widget)) {
        return false;
    }
    // Taken by the widget, as far as the shortcuts can tell, so that none of them fires.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
    }
    return true;
}

}  // namespace quorvel
