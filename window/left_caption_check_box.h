#pragma once

#include <QCheckBox>

class QStyleOption;

namespace quorvel {

// A check box whose caption stands on the left and its box at the right edge. The caption
// keeps its reading order (a right-to-left layout would move the trailing dots and colon).
class LeftCaptionCheckBox : public QCheckBox {
    Q_OBJECT

public:
    LeftCaptionCheckBox(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRect IndicatorRect(const QStyleOption& option) const;
};

}  // namespace quorvel
