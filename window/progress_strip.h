#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvel {

// One line that tells how far a run has come, its percentage in words and as a bar, and offers
// to cancel it.
class ProgressStrip : public QWidget {
    Q_OBJECT

public:
    ProgressStrip(QWidget* parent, const QString& caption);

    void SetPercent(int percent);
    // The percentage as the strip shows it in words.
    QString Text() const;

signals:
    void cancelClicked();

private:
    QString caption_;
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};

}  // namespace quorvel
