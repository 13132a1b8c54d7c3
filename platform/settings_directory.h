#pragma once

#include <filesystem>

namespace quorvel {

// The directory that holds the settings file and, by default, the modem log and the temporary
// file: $XDG_CONFIG_HOME/quorvel, or ~/.config/quorvel when XDG_CONFIG_HOME is unset or empty.
// Only computed, never created here.
std::filesystem::path SettingsDirectory();

// The directory of what the program keeps between runs that is no setting (the journal of a
// rewrite of the modem log in place): $XDG_STATE_HOME/quorvel, or ~/.local/state/quorvel.
// Only computed, never created here.
std::filesystem::path StateDirectory();

}  // namespace quorvel
