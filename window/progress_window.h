#pragma once

#include <QWidget>

class QLabel;

namespace quorvel {

class ProgressStrip;

// The small window that tells how far the first show has come while the main window has not
// appeared yet. The user cannot close it, only cancel the run; its owner deletes it.
class ProgressWindow : public QWidget {
    Q_OBJECT

public:
    // Centred where `window` will appear.
    explicit ProgressWindow(const QWidget& window);

    // `step` says what the run does now.
    void SetProgress(const QString& step, int percent);

signals:
    void cancelClicked();

private:
    QLabel* step_;
    ProgressStrip* strip_;
};

}  // namespace quorvel
