#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace quorvel {

// Page 3 of the notebook: version, distribution notice, disclaimer and the author's picture.
class InfoPage : public QWidget {
    Q_OBJECT

public:
    explicit InfoPage(QWidget* parent);

    // Makes the version line fit beside the picture; its face follows the window's font, so
    // the window calls it once that font is chosen.
    void FitTitle();

    QFrame* Panel1;
    QLabel* Label19;
    QLabel* Label20;
    QLabel* Label21;
    QLabel* Myself;
};

}  // namespace quorvel
