#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

#include "analysis/window_services.h"
#include "window/dialogs.h"

namespace quorvel {

// What the page controllers ask of the window beyond what the analyser does. Its dialogs keep
// the lines appended so far visible behind them.
class ControllerServices : public WindowServices {
public:
    virtual QMessageBox::StandardButton Ask(const MessageRequest& request,
                                            int helpContext = kNoHelp) = 0;
    virtual std::optional<QString> AskForFile(const FileRequest& request) = 0;
    virtual std::optional<FileChoice> AskForFiles(const FileRequest& request) = 0;
    virtual std::optional<FontChoice> AskForFont(const FontRequest& request) = 0;
    // Tells the user when there is no analyser to work with; true then.
    virtual bool AnalyserMissing() = 0;
};

}  // namespace quorvel
