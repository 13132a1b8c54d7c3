/*
 * Exercises temporary directories on the real file system, with TMPDIR pointed at a scratch
 * directory so that nothing outside it is swept. One test follows a PrivateDirectory from creation
 * to removal. The fixture's tests plant leftovers named after process numbers, call
 * RemoveEndedRunsDirectories and look at what remains. The last test checks the reasons that
 * ReadFailureOf gives.
 */
#include "platform/private_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ended_process.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_environment.h"

namespace quorvel {
namespace {

TEST(PrivateDirectoryTest, IsTheOwnersAloneAndGoesWithEverythingInIt) {
    testing::ScratchDirectory scratch;
    // TMPDIR has to be set before the PrivateDirectory is made, since its place is taken from
    // there.
    const testing::ScopedEnvironmentVariable tmpdir("TMPDIR", scratch.Path().string());
    std::filesystem::path path;
    {
        const PrivateDirectory directory;
        path = directory.Path();
        EXPECT_EQ(path.parent_path(), scratch.Path());
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // The mask drops the file type bits of st_mode and leaves the permissions, which must be
        // the owner's alone.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        // With a file inside, the removal at the end of the scope has to be recursive: a plain
        // rmdir fails on a directory that is not empty.
        testing::WriteFileBytes(path / "tempfile.txt", "token lines\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

std::vector<std::string> Names(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no fixed order, so they are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

class EndedRunsDirectoriesTest : public ::testing::Test {
protected:
    // Builds a name the sweep looks for: prefix, process number, then a suffix. The process number
    // decides whether the directory may go.
    std::filesystem::path RunDirectory(pid_t pid, std::string_view suffix) const {
        return tmp.Path() / ("quorvel-run-" + std::to_string(pid) + "-" + std::string(suffix));
    }

    // Members are initialized in this order, and tmpdir reads the path of tmp, so tmp must stay
    // above it.
    testing::ScratchDirectory tmp;
    testing::ScratchDirectory elsewhere;
    const testing::ScopedEnvironmentVariable tmpdir{"TMPDIR", tmp.Path().string()};
    const pid_t ended = testing::EndedProcess();
};

TEST_F(EndedRunsDirectoriesTest, RemovesTheUsersDirectoriesOfEndedRunsOnly) {
    const std::filesystem::path left = RunDirectory(ended, "aB3dE6");
    std::filesystem::create_directory(left);
    testing::WriteFileBytes(left / "tempfile.txt", "token lines\r\n");
    testing::WriteFileBytes(elsewhere / "kept.txt", "not the run's");
    // Both links lead out of the swept area: removal may delete this link along with its
    // directory, but must not follow it to kept.txt. The next link has a matching name itself, yet
    // is no directory and stays.
    std::filesystem::create_symlink(elsewhere / "kept.txt", left / "link");
    std::filesystem::create_symlink(elsewhere.Path(), RunDirectory(ended, "link00"));
    testing::WriteFileBytes(RunDirectory(ended, "file00"), "not a directory");
    // The parent stands for another run that is still alive.
    std::filesystem::create_directory(RunDirectory(::getppid(), "parent"));
    // This name has the wrong prefix and the next one lacks the suffix, so neither counts as a
    // run's directory although the process has ended.
    std::filesystem::create_directory(tmp / ("quorvel-scratch-" + std::to_string(ended)));
    std::filesystem::create_directory(tmp / ("quorvel-run-" + std::to_string(ended)));
    const PrivateDirectory running;

    RemoveEndedRunsDirectories();

    // symlink_status does not follow links, so even a dangling link left under this name would be
    // noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(left)));
    EXPECT_EQ(testing::ReadFileBytes(elsewhere / "kept.txt"), "not the run's");
    std::vector<std::string> kept = {
        running.Path().filename().string(),       RunDirectory(ended, "file00").filename(),
        RunDirectory(ended, "link00").filename(), RunDirectory(::getppid(), "parent").filename(),
        "quorvel-run-" + std::to_string(ended),   "quorvel-scratch-" + std::to_string(ended)};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(tmp.Path()), kept)
        << "a running process's directory, links, files and other names stay";
}

TEST_F(EndedRunsDirectoriesTest, LeavesAnotherUsersDirectory) {
    // Only root may give a directory away with chown, so other users skip the test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a directory to another user";
    }
    // The name and the ended process both qualify for removal, which leaves the owner as the sole
    // reason to keep it.
    const std::filesystem::path theirs = RunDirectory(ended, "theirs");
    std::filesystem::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);

    RemoveEndedRunsDirectories();

    EXPECT_TRUE(std::filesystem::is_directory(theirs));
}

TEST(PrivateDirectoryTest, ReadFailureNamesWhyAFileCannotBeRead) {
    testing::ScratchDirectory scratch;
    testing::WriteFileBytes(scratch / "quorvel.ini", "[PRICES]\r\n");
    testing::WriteFileBytes(scratch / "empty.ini", "");
    EXPECT_EQ(ReadFailureOf(scratch / "quorvel.ini"), std::nullopt);
    EXPECT_EQ(ReadFailureOf(scratch / "empty.ini"), std::nullopt);
    EXPECT_EQ(ReadFailureOf(scratch / "missing.ini"), "No such file or directory");
    // A directory can be opened for reading on Linux and fails only at the read itself, so opening
    // alone would not reveal this. The empty file above reads zero bytes, which is no failure.
    EXPECT_EQ(ReadFailureOf(scratch.Path()), "Is a directory");
}

}  // namespace
}  // namespace quorvel
