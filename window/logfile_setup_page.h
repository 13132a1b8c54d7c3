#pragma once

#include <vector>

#include "window/cut_text.h"
#include "window/setup_page.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quorvel {

// Page 2 of the notebook: the two file paths, the reduction switch and the four log tokens.
class LogfileSetupPage : public SetupPage {
    Q_OBJECT

public:
    explicit LogfileSetupPage(QWidget* parent);

    QWidgetList TabOrder() const;
    // The default tokens, which the window's font must let their fields show whole.
    std::vector<FieldText> WidestTexts() const;

    QGroupBox* GroupBox5;
    QLabel* Label11;
    QLineEdit* eWinLogFile;
    QPushButton* bBrowseLogfile;
    QLabel* Label12;
    QLineEdit* eTempFile;
    QPushButton* bBrowseTempFile;
    QCheckBox* cbReduceSize;
    QGroupBox* GroupBox6;
    QLabel* Label13;
    QLineEdit* eDialing;
    QLabel* Label14;
    QLineEdit* eConnection;
    QLabel* Label15;
    QLineEdit* eHangup;
    QLabel* Label16;
    QLineEdit* e173Dialing;
    QPushButton* bLogFileSetupOK;
    QPushButton* bLogFileSetupCancel;

signals:
    // Whenever a field's text or the box's check changes, by the user or not.
    void edited();
};

}  // namespace quorvel
