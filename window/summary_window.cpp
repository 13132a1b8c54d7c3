/*
 * Lays out a top-level window with a SummaryView beside the list of dearest calls, and the budget
 * and buttons below. It computes nothing itself: SummaryPage creates it, fills its view, list and
 * budget field, and connects its save button, budget edits and help request. It handles only
 * closing and keys on its own.
 */
#include "window/summary_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/budget_field.h"
#include "window/escape_closes.h"
#include "window/summary_view.h"
#include "window/top_calls_table.h"

namespace quorvel {
namespace {

// The 24 hours and the totals; also two years of months.
constexpr int kRowsInView = 25;
constexpr QSize kDefaultSize(980, 700);

}  // namespace

// Qt::Window gives it a frame of its own, while the parent still owns and deletes it.
// WA_DeleteOnClose must stay unset: close() then merely hides the window, and the pointer
// SummaryPage keeps remains valid.
SummaryWindow::SummaryWindow(QWidget* parent, const RegionalSettings& regional)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SummaryWindow"));
    setWindowTitle(tr("Summary"));
    // The main window's font, which the chart and the table are made to fit.
    setAttribute(Qt::WA_WindowPropagation);
    view = new SummaryView(regional, this);
    grTopCalls = new TopCallsTable(this);
    grTopCalls->setObjectName(QStringLiteral("grTopCalls"));
    auto* topCaption = new QLabel(tr("The &dearest calls:"), this);
    topCaption->setBuddy(grTopCalls);
    pnBudget = new BudgetField(this);
    pnBudget->setObjectName(QStringLiteral("pnBudget"));
    // Its controls sit where the page has them.
    pnBudget->setFixedSize(433, 21);
    bSaveChart = new QPushButton(tr("Save c&hart..."), this);
    bSaveChart->setObjectName(QStringLiteral("bSaveChart"));
    bSaveChart->setToolTip(tr("Save the chart as a PNG or SVG picture"));
    // Outside a QDialog this is off by default; with it, Enter presses the button that has the
    // focus.
    bSaveChart->setAutoDefault(true);
    bClose = new QPushButton(tr("&Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setAutoDefault(true);
    connect(bClose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bSaveChart);
    buttons->addWidget(bClose);
    auto* dearest = new QVBoxLayout;
    dearest->addWidget(topCaption);
    dearest->addWidget(grTopCalls, 1);
    auto* panes = new QHBoxLayout;
    panes->addWidget(view, 1);
    panes->addLayout(dearest);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(panes, 1);
    layout->addWidget(pnBudget);
    layout->addLayout(buttons);
    view->KeepTableRows(kRowsInView);
    resize(kDefaultSize);
}

// Gets the keys that the focused control has left unhandled. F1 with a modifier is not taken as
// help and goes on to the other branches.
void SummaryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        emit helpRequested();
        event->accept();
    } else if (!EscapeCloses(*this, *event)) {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace quorvel
