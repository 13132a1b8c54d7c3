#pragma once

#include <QWidget>

#include "platform/regional_settings.h"

class QKeyEvent;
class QPushButton;

namespace quorvel {

class BudgetField;
class SummaryView;
class TopCallsTable;

// The Summary page's chart and table in a resizable window of their own, at a size that shows
// every row of a weekday, hour or month summary of up to two years, beside the run's dearest
// calls, with the budget below them. Closing only hides it, so it opens again at the size the
// user gave it. The regional settings outlive the window.
class SummaryWindow : public QWidget {
    Q_OBJECT

public:
    SummaryWindow(QWidget* parent, const RegionalSettings& regional);

    SummaryView* view;
    TopCallsTable* grTopCalls;
    BudgetField* pnBudget;
    QPushButton* bSaveChart;
    QPushButton* bClose;

signals:
    // F1: the window has no help of its own, so the main window shows the Summary's topic.
    void helpRequested();

protected:
    // Esc closes it, as it closes the program's other windows of their own; F1 asks for help.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorvel
