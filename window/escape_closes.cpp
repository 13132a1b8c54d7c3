/*
 * Closes a window on Esc without modifiers and accepts the event; other keys stay with the caller.
 */
#include "window/escape_closes.h"

#include <QKeyEvent>
#include <QWidget>

namespace quorvel {

bool EscapeCloses(QWidget& window, QKeyEvent& event) {
    if (event.key() != Qt::Key_Escape || event.modifiers() != Qt::NoModifier) {
        return false;
    }
    window.close();
    event.accept();
    return true;
}

}  // namespace quorvel
