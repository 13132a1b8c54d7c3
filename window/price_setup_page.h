#pragma once

#include "window/setup_page.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quorvel {

class TimeEdit;

// Page 1 of the notebook: prices, the cheap period, cheap weekend days and free minutes.
class PriceSetupPage : public SetupPage {
    Q_OBJECT

public:
    explicit PriceSetupPage(QWidget* parent);

    QWidgetList TabOrder() const;

    QLabel* Label26;
    QGroupBox* GroupBox2;
    QLabel* Label6;
    QLineEdit* ePricePerDial;
    QGroupBox* GroupBox3;
    QLabel* Label4;
    QLineEdit* eUnitPriceNormal;
    QLabel* Label5;
    QLineEdit* eUnitPriceCheap;
    QGroupBox* GroupBox7;
    QLabel* Label17;
    TimeEdit* meChpTimeSTart;
    QLabel* Label18;
    TimeEdit* meChpTimeEnd;
    QCheckBox* cbSaturdays;
    QCheckBox* cbSundays;
    QLabel* Label27;
    QLineEdit* eEffectuatedAfter;
    QLabel* Label28;
    QGroupBox* GroupBox4;
    QLabel* Label7;
    QLineEdit* e173StartPrice;
    QLabel* Label8;
    QLineEdit* e173UnitPrice;
    QLabel* Label9;
    QLineEdit* e173EffectuatedAfter;
    QLabel* Label10;
    QPushButton* bPriceSetupOK;
    QPushButton* bPriceSetupCancel;

signals:
    // Whenever a field's text or a box's check changes, by the user or not.
    void edited();
};

}  // namespace quorvel
