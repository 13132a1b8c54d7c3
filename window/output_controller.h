#pragma once

#include <QCoreApplication>
#include <QString>

#include "window/dialogs.h"

namespace quorvel {

class Clock;
class ComboDateList;
class ControllerServices;
class OutputPage;
class SummaryPage;
struct WindowState;

// The handlers of the Output page: the analysis of the chosen range, the statistics report,
// the information window's font and saving its lines or the run's calls.
class OutputController {
    Q_DECLARE_TR_FUNCTIONS(OutputController)

public:
    OutputController(OutputPage& page, SummaryPage& summary, ComboDateList& fromList,
                     ComboDateList& toList, ControllerServices& window, WindowState& state,
                     const Clock& clock, FontChoice font);

    void bReCalcClick();
    void cbFromChange();
    void cbToChange();
    void bFontClick();
    void bitSaveClick();
    void bStatClick();

private:
    // Runs the analysis over the selected range, keeping its records for the Summary page.
    void AnalyseSelectedRange();
    void WriteLines(const QString& path);
    void WriteCalls(const QString& path);

    OutputPage& page_;
    SummaryPage& summary_;
    ComboDateList& fromList_;
    ComboDateList& toList_;
    ControllerServices& window_;
    WindowState& state_;
    const Clock& clock_;
    FontChoice font_;
    QString saveFile_;
};

}  // namespace quorvel
