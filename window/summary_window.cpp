#include "window/summary_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/summary_view.h"

namespace quorvel {
namespace {

// The 24 hours and the totals; also two years of months.
constexpr int kRowsInView = 25;
constexpr QSize kDefaultSize(660, 700);

}  // namespace

SummaryWindow::SummaryWindow(QWidget* parent, const RegionalSettings& regional)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SummaryWindow"));
    setWindowTitle(tr("Summary"));
    // The main window's font, which the chart and the table are made to fit.
    setAttribute(Qt::WA_WindowPropagation);
    view = new SummaryView(regional, this);
    bSaveChart = new QPushButton(tr("Save c&hart..."), this);
    bSaveChart->setObjectName(QStringLiteral("bSaveChart"));
    bSaveChart->setToolTip(tr("Save the chart as a PNG or SVG picture"));
    bSaveChart->setAutoDefault(true);
    bClose = new QPushButton(tr("&Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setAutoDefault(true);
    connect(bClose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bSaveChart);
    buttons->addWidget(bClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
    view->KeepTableRows(kRowsInView);
    resize(kDefaultSize);
}

void SummaryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quorvel
