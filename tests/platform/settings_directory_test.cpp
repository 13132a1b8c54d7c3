/*
 * Checks where the settings directory is looked for and how it is created. The lookup tests change
 * XDG_CONFIG_HOME and HOME through a scoped helper and expect the first usable source to win, with
 * the account database as the last resort. The creation test works in a scratch directory and
 * checks permissions and failures.
 */
#include "platform/settings_directory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

// Sets or unsets an environment variable for one test and restores it afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, since that may invalidate getenv's
        // pointer. The optional keeps an unset variable apart from an empty one.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value == nullptr) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value, 1);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Kept as a pointer, so the name must outlive this object.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsDirectoryTest, FollowsXdgConfigHomeThenHome) {
    const ScopedVariable home("HOME", "/home/someone");
    {
        const ScopedVariable config("XDG_CONFIG_HOME", "/xdg/config");
        EXPECT_EQ(SettingsDirectory(), "/xdg/config/quorvel");
    }
    // Null, empty and relative values all count as not set, and the lookup moves on to HOME.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        const ScopedVariable config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(SettingsDirectory(), "/home/someone/.config/quorvel");
    }
}

TEST(SettingsDirectoryTest, TakesTheAccountsHomeWhenHomeIsUnset) {
    const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    const ScopedVariable home("HOME", nullptr);
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(SettingsDirectory(), std::filesystem::path(entry->pw_dir) / ".config" / "quorvel");
}

TEST(SettingsDirectoryTest, CreatesWhatIsMissingPrivateAndLeavesWhatIsThere) {
    testing::ScratchDirectory scratch;
    const std::filesystem::path directory = scratch / "home" / ".config" / "quorvel";
    EXPECT_TRUE(CreateSettingsDirectory(directory));
    for (const std::filesystem::path& made :
         {scratch / "home", directory.parent_path(), directory}) {
        // Mode 0700 is expected on the created parents too, not just on the last directory.
        EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all)
            << made;
    }

    std::filesystem::permissions(directory, std::filesystem::perms(0755));
    EXPECT_TRUE(CreateSettingsDirectory(directory));
    EXPECT_EQ(std::filesystem::status(directory).permissions(), std::filesystem::perms(0755));

    testing::WriteFileBytes(scratch / "file", "");
    // A plain file in the way fails both as a parent and as the directory itself.
    EXPECT_FALSE(CreateSettingsDirectory(scratch / "file" / "quorvel"));
    EXPECT_FALSE(CreateSettingsDirectory(scratch / "file"));
}

}  // namespace
}  // namespace quorvel
