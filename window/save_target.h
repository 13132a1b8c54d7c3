#pragma once

#include <QCoreApplication>
#include <optional>

#include "window/dialogs.h"

namespace quorvel {

class ControllerServices;

// Asks for a file to save to until the user cancels or names one that may be written: a
// read-only file is refused, an existing one replaced only when the user says so, and either
// way the dialog opens again on that name. `request` is left as the choice's filter and name
// ask for next time; a filter "(*.ext)" gives a name typed without an extension its ".ext".
std::optional<FileChoice> AskSaveTarget(ControllerServices& window, FileRequest& request);

}  // namespace quorvel
