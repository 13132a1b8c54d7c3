#pragma once

#include <filesystem>

namespace quorvel {

// The directory that holds the settings file and, by default, the modem log and the temporary
// file: $XDG_CONFIG_HOME/quorvel, or ~/.config/quorvel when XDG_CONFIG_HOME is unset or empty.
// Only computed, never created here.
std::filesystem::path SettingsDirectory();

}  // namespace quorvel
