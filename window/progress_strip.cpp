#include "window/progress_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace quorvel {

ProgressStrip::ProgressStrip(QWidget* parent, const QString& caption)
    : QWidget(parent), caption_(caption) {
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("ProgressText"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 100);
    // The words say the figure; a figure inside the bar is hard to read where it is filled.
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("ProgressCancel"));
    cancel_->setToolTip(tr("Stop the analysis (Esc)"));
    // The focus stays where the run began; Esc is the key for Cancel.
    cancel_->setFocusPolicy(Qt::NoFocus);
    connect(cancel_, &QPushButton::clicked, this, &ProgressStrip::cancelClicked);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    layout->addWidget(text_);
    layout->addWidget(bar_, 1);
    layout->addWidget(cancel_);
    SetPercent(0);
}

void ProgressStrip::SetPercent(int percent) {
    bar_->setValue(percent);
    text_->setText(caption_.arg(percent));
}

QString ProgressStrip::Text() const { return text_->text(); }

}  // namespace quorvel
