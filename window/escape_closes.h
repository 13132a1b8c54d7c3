#pragma once

class QKeyEvent;
class QWidget;

namespace quorvel {

// Esc alone closes the program's windows of their own, as it closes a dialog; true when
// `event` was that key and `window` is closed.
bool EscapeCloses(QWidget& window, QKeyEvent& event);

}  // namespace quorvel
