#include "platform/settings_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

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

bool CreateSettingsDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    if (directory.empty() || std::filesystem::is_directory(directory, error)) {
        return !directory.empty();
    }
    std::filesystem::path folder;
    for (const std::filesystem::path& part : directory) {
        folder /= part;
        // An existing folder, or one another process made meanwhile, is left as it is.
        ::mkdir(folder.c_str(), 0700);
    }
    return std::filesystem::is_directory(directory, error);
}

std::filesystem::path StateDirectory() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return std::filesystem::path(state) / "quorvel";
    }
    return HomeDirectory() / ".local" / "state" / "quorvel";
}

}  // namespace quorvel
