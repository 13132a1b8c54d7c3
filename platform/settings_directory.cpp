#include "platform/settings_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quorvel {

namespace {

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path SettingsDirectory() {
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored like an empty one.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        return std::filesystem::path(config) / "quorvel";
    }
    return HomeDirectory() / ".config" / "quorvel";
}

std::filesystem::path StateDirectory() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return std::filesystem::path(state) / "quorvel";
    }
    return HomeDirectory() / ".local" / "state" / "quorvel";
}

}  // namespace quorvel
