#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace quorvel {

// One line that tells how far a run has come: its percentage in words and as a bar.
class ProgressStrip : public QWidget {
    Q_OBJECT

public:
    ProgressStrip(QWidget* parent, const QString& caption);

    void SetPercent(int percent);
    // The percentage as the strip shows it in words.
    QString Text() const;

private:
    QString caption_;
    QLabel* text_;
    QProgressBar* bar_;
};

}  // namespace quorvel
