#pragma once

#include <filesystem>

namespace quorvel {

// The directory that holds the settings file and, by default, the modem log and the temporary
// file: $XDG_CONFIG_HOME/quorvel, or ~/.config/quorvel when XDG_CONFIG_HOME is unset or empty.
// Only computed; CreateSettingsDirectory makes it.
std::filesystem::path SettingsDirectory();

// Makes `directory` when it is missing, and each missing folder above it, with mode 0700 as
// the XDG rules ask of the folders they name. A folder that exists keeps its mode. Gives
// whether `directory` is there afterwards.
bool CreateSettingsDirectory(const std::filesystem::path& directory);

// The directory of what the program keeps between runs that is no setting (the journal of a
// rewrite of the modem log in place): $XDG_STATE_HOME/quorvel, or ~/.local/state/quorvel.
// Only computed, never created here.
std::filesystem::path StateDirectory();

}  // namespace quorvel
