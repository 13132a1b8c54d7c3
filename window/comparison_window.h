#pragma once

#include <QWidget>
#include <vector>

#include "platform/regional_settings.h"
#include "report/tariff_comparison.h"

class QKeyEvent;
class QTableWidget;

namespace quorvel {

// A small window of its own: the tariff comparison as a table, the tariff in use first. A
// click on a heading sorts by that column (a tariff without figures goes last); the cheapest
// tariff's row is bold and marked "cheapest", a tariff that could not be priced shows why,
// wrapped when long and whole in the note's tooltip.
class ComparisonWindow : public QWidget {
    Q_OBJECT

public:
    explicit ComparisonWindow(QWidget* parent);

    void Show(const std::vector<TariffResult>& results, const RegionalSettings& regional);

    QTableWidget* grComparison;

protected:
    // Esc closes it, as it closes the program's other windows of their own.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The columns as wide as their texts, a long note wrapped within the screen's width.
    void FitToRows();
};

}  // namespace quorvel
