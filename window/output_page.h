#pragma once

#include <QWidget>
#include <vector>

#include "platform/regional_settings.h"
#include "window/cut_text.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class InformationWindow;

// Page 0 of the notebook: the information window, its commands, the date range and the totals.
class OutputPage : public QWidget {
    Q_OBJECT

public:
    explicit OutputPage(QWidget* parent);

    // The page's controls in their tab order.
    QWidgetList TabOrder() const;
    // The widest totals of up to 8 digits before the comma, which the window's font must let
    // the total fields show whole.
    std::vector<FieldText> WidestTexts(const RegionalSettings& regional) const;

    QCheckBox* cbExtInfo;
    InformationWindow* Memo;
    QPushButton* bitRecalc;
    QPushButton* bitFont;
    QPushButton* bitSave;
    QPushButton* bStat;
    QLabel* Label24;
    QComboBox* cbFrom;
    QLabel* Label25;
    QComboBox* cbTo;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* eDialPrice;
    QLabel* Label2;
    QLineEdit* eMinutesPrice;
    QLabel* Label3;
    QLineEdit* eTotal;
};

}  // namespace quorvel
