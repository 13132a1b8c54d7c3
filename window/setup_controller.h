#pragma once

#include <QString>

class QLineEdit;

namespace quorvel {

class ControllerServices;
class LogfileSetupPage;
class PriceSetupPage;
struct WindowState;

// The Settings and the handlers of the Price Setup and Logfile Setup pages: the pages show the
// Settings, "Use" takes a page's fields into them and saves them, "Restore last" reads them
// back from the file.
class SetupController {
public:
    SetupController(PriceSetupPage& price, LogfileSetupPage& logfile, ControllerServices& window,
                    WindowState& state);

    // Reads the settings file into the Settings, then shows every Setting in the setup pages.
    void LoadSettings();
    // Writes the Settings to the settings file.
    void SaveSettings();

    void ePriceSetupChange();
    void eLogfileSetupChange();
    void bPriceSetupOKClick();
    void bLogFileSetupOKClick();
    void bPriceSetupCancelClick();
    void bLogFileSetupCancelClick();
    void bBrowseLogfileClick();
    void bBrowseTempFileClick();

private:
    void ShowSettings();
    void Browse(QLineEdit& field, const QString& filter);

    PriceSetupPage& price_;
    LogfileSetupPage& logfile_;
    ControllerServices& window_;
    WindowState& state_;
};

}  // namespace quorvel
