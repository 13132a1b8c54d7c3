#pragma once

#include <QWidget>

class QProgressBar;

namespace quorvel {

// The small window that tells how far the first show has read the modem log while the main
// window has not appeared yet. It cannot be closed by the user; its owner deletes it.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    // Centred where `window` will appear.
    explicit ProgressWindow(const QWidget& window);

    void SetPercent(int percent);

private:
    QProgressBar* bar_;
};

}  // namespace quorvel
