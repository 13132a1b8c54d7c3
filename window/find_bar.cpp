/*
 * Turns keys and clicks into signals and does no searching itself: whoever listens reads Text(),
 * searches and reports back through ShowOutcome(). The text field keeps the focus throughout, so
 * an event filter on it picks out Enter and Esc before the field handles them. The buttons emit
 * the same signals as those keys.
 */
#include "window/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace quorvel {
namespace {

QToolButton* BarButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // The keys stay in the text field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("FindText"));
    field_->setPlaceholderText(tr("Find"));
    field_->installEventFilter(this);
    outcome_ = new QLabel(this);
    outcome_->setObjectName(QStringLiteral("FindOutcome"));
    previous_ = BarButton(this, "FindPrevious", tr("Previous match (Shift+Enter)"));
    previous_->setArrowType(Qt::UpArrow);
    next_ = BarButton(this, "FindNext", tr("Next match (Enter)"));
    next_->setArrowType(Qt::DownArrow);
    close_ = BarButton(this, "FindClose", tr("Close (Esc)"));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    layout->addWidget(field_, 1);
    layout->addWidget(outcome_);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(close_);

    connect(previous_, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(next_, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(close_, &QToolButton::clicked, this, &FindBar::closeRequested);
    // textEdited comes from the user's edits only, not from setText(). The old outcome goes first,
    // so that one a directly connected listener shows in answer to the signal is not wiped.
    connect(field_, &QLineEdit::textEdited, this, [this] {
        ShowOutcome(Outcome::None);
        emit textEdited();
    });
}

QString FindBar::Text() const { return field_->text(); }

void FindBar::Start() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void FindBar::ShowOutcome(Outcome outcome) {
    // None and Found both leave the label empty.
    outcome_->setText(outcome == Outcome::Wrapped    ? tr("Wrapped")
                      : outcome == Outcome::NotFound ? tr("Not found")
                                                     : QString());
    // Red as a browser's find bar turns it: the eye catches it without reading.
    QPalette colors = palette();
    // The colours start from the bar's own palette each time, so any outcome but NotFound takes
    // the red away again.
    if (outcome == Outcome::NotFound) {
        colors.setColor(QPalette::Base, QColor(0xff, 0x90, 0x90));
    }
    field_->setPalette(colors);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // The Enter key of the number pad carries KeypadModifier; without masking it, that key would
    // match neither case below.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        if (modifiers == Qt::ShiftModifier) {
            emit previousRequested();
        } else {
            emit nextRequested();
        }
        // True stops the event here, so the field never sees the key.
        return true;
    }
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        emit closeRequested();
        return true;
    }
    // Everything else, Ctrl+Enter included, goes on to the field as usual.
    return false;
}

}  // namespace quorvel
