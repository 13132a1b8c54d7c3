/*
 * Draws the check box by hand: the style supplies the sizes and the drawing, while the places of
 * box, caption and focus frame are worked out here from the widget's own rectangle.
 */
#include "window/left_caption_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvel {

LeftCaptionCheckBox::LeftCaptionCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {}

QRect LeftCaptionCheckBox::IndicatorRect(const QStyleOption& option) const {
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    // QRect::right() is the last column inside the rectangle, hence the + 1: in a widget 100
    // pixels wide, a box of 13 begins at 99 - 13 + 1 = 87 and covers 87 to 99.
    return QRect(rect().right() - width + 1, (rect().height() - height) / 2, width, height);
}

void LeftCaptionCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicator = option;
    indicator.rect = IndicatorRect(option);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    const QRect captionRect(0, 0, indicator.rect.left() - spacing, height());
    constexpr int kAlignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    painter.drawItemText(captionRect, kAlignment, palette(), isEnabled(), text(),
                         QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        // Copies only the base part, such as state and palette; the frame's own rectangle is set
        // next.
        focus.QStyleOption::operator=(option);
        focus.rect = painter.fontMetrics()
                         .boundingRect(captionRect, kAlignment, text())
                         .adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// The base class takes the clickable area from the style, whose layout does not know of the box
// drawn at the right edge.
bool LeftCaptionCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

}  // namespace quorvel
