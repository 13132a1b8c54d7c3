#include "window/cut_text.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace quorvel {
namespace {

// QLineEdit keeps this much space between its contents rectangle and the text on either side.
constexpr int kLineEditTextMargin = 2;
// A line edit scrolls its text once the text and the cursor after it are wider than its room.
constexpr int kCursorWidth = 1;

class CutTextTip : public QObject {
public:
    explicit CutTextTip(QLineEdit& field) : QObject(&field), field_(field), hint_(field.toolTip()) {
        field.installEventFilter(this);
        connect(&field, &QLineEdit::textChanged, this, [this] { Refresh(); });
        Refresh();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &field_ && event->type() == QEvent::FontChange) {
            Refresh();
        }
        return false;
    }

private:
    void Refresh() {
        field_.setToolTip(TextFitsField(field_, field_.text()) ? hint_ : field_.text());
    }

    QLineEdit& field_;
    const QString hint_;
};

}  // namespace

bool TextFitsField(const QLineEdit& field, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
    const QRect contents = field.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                               .marginsRemoved(field.textMargins());
    return field.fontMetrics().horizontalAdvance(text) + kCursorWidth <=
           contents.width() - 2 * kLineEditTextMargin;
}

void ShowCutTextAsTip(QLineEdit& field) { new CutTextTip(field); }

}  // namespace quorvel
