/*
 * Checks that a file's content is replaced as a whole or not at all. A FileReplacement collects
 * the new content in a fresh hidden file beside the target, and Commit puts that file in the
 * target's place; without a successful Commit the target keeps its bytes and the fresh file goes.
 * Faults planned for single file operations drive the failure paths. The later tests leave fresh
 * files behind as a killed program would, and check which of them a new replacement or
 * RemoveReplacementLeftovers deletes. The tests compare whole directory listings, so a stray file
 * shows up as well.
 */
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/file_handle.h"
#include "tests/support/planned_faults.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

using testing::PlannedFaults;
using testing::ScopedFaults;

// Makes a plan that answers the chosen operation with the given errno value, on whatever path, and
// the others with 0. The lambda captures by value because it outlives this call.
PlannedFaults::Plan OneFault(FileOperation failing, int error) {
    return [failing, error](FileOperation operation, const std::filesystem::path&) {
        return operation == failing ? error : 0;
    };
}

// Lists hidden files too, so a forgotten fresh file is seen. The iterator's order is unspecified;
// sorting lets the result be compared with a literal list.
std::vector<std::string> Names(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Follows a symbolic link, so a link's path would give the permissions of the file it points to.
unsigned PermissionsOf(const std::filesystem::path& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions());
}

TEST(FileReplacementTest, CommitPutsTheNewContentInPlaceAndKeepsPermissions) {
    ScratchDirectory scratch;
    WriteFileBytes(scratch / "target.txt", "old\r\n");
    std::filesystem::permissions(scratch / "target.txt", std::filesystem::perms(0640));
    {
        FileReplacement replacement(scratch / "target.txt");
        replacement.File().WriteLine("new");
        replacement.WriteBytes("raw");
        const std::vector<std::string> during = Names(scratch.Path());
        // Asserted, not just expected, because during[0] is read next. The fresh file comes first,
        // as '.' sorts before 't'.
        ASSERT_EQ(during.size(), 2u);
        EXPECT_EQ(during[0].rfind(".target.txt.", 0), 0u) << during[0];
        // Until Commit, a reader of the target still gets the old content in full.
        EXPECT_EQ(ReadFileBytes(scratch / "target.txt"), "old\r\n");
        replacement.Commit();
    }
    // WriteLine ends its line with CR LF, WriteBytes adds nothing, and both go to the same file in
    // the order of the calls.
    EXPECT_EQ(ReadFileBytes(scratch / "target.txt"), "new\r\nraw");
    EXPECT_EQ(PermissionsOf(scratch / "target.txt"), 0640u);
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"target.txt"});
}

// The target's owner, group and permissions may change while a large replacement is written:
// the new content gets them as they are at the commit.
TEST(FileReplacementTest, KeepsTheTargetsStatusAsItIsAtTheCommit) {
    ScratchDirectory scratch;
    const std::filesystem::path target = scratch / "target.txt";
    WriteFileBytes(target, "old\r\n");
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    const bool root = ::geteuid() == 0;
    {
        FileReplacement replacement(target);
        replacement.WriteBytes("new");
        // Changed after the fresh file was made: permissions copied at construction would show up
        // as 0640 below.
        std::filesystem::permissions(target, std::filesystem::perms(0604));
        // Only root may give a file to another owner, so other users check the permissions alone.
        if (root) {
            ASSERT_EQ(::chown(target.c_str(), 1000, 1000), 0);
        }
        replacement.Commit();
    }
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(PermissionsOf(target), 0604u);
    if (root) {
        struct stat status {};
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 1000u);
        EXPECT_EQ(status.st_gid, 1000u);
    }
}

TEST(FileReplacementTest, CreatesAMissingTargetWithTheUsualPermissions) {
    ScratchDirectory scratch;
    // The mask belongs to the whole process, so it is set to a known value and put back
    // afterwards. A new file's usual 0666 without the bits of 022 is 0644.
    const mode_t mask = ::umask(022);
    {
        FileReplacement replacement(scratch / "new.txt");
        replacement.WriteBytes("content");
        replacement.Commit();
    }
    ::umask(mask);
    EXPECT_EQ(ReadFileBytes(scratch / "new.txt"), "content");
    EXPECT_EQ(PermissionsOf(scratch / "new.txt"), 0644u);
}

TEST(FileReplacementTest, ReplacesWhatASymbolicLinkPointsTo) {
    ScratchDirectory scratch;
    std::filesystem::create_directory(scratch / "real");
    WriteFileBytes(scratch / "real" / "target.txt", "old");
    std::filesystem::create_symlink(scratch / "real" / "target.txt", scratch / "link.txt");
    // Renaming a file onto link.txt would replace the link itself, so the link has to be resolved
    // first and the new content put in place in the real directory.
    FileReplacement replacement(scratch / "link.txt");
    replacement.WriteBytes("new");
    replacement.Commit();
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link.txt"));
    EXPECT_EQ(ReadFileBytes(scratch / "real" / "target.txt"), "new");
}

TEST(FileReplacementTest, WithoutCommitLeavesTheTargetAndNoStrayFile) {
    ScratchDirectory scratch;
    WriteFileBytes(scratch / "target.txt", "old");
    {
        FileReplacement replacement(scratch / "target.txt");
        replacement.WriteBytes("never committed");
    }
    EXPECT_EQ(ReadFileBytes(scratch / "target.txt"), "old");
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"target.txt"});
}

TEST(FileReplacementTest, AnyRefusedStepLeavesTheTargetWholeAndNoStrayFile) {
    for (const FileOperation operation :
         {FileOperation::Write, FileOperation::Sync, FileOperation::Close, FileOperation::Rename}) {
        SCOPED_TRACE(static_cast<int>(operation));
        ScratchDirectory scratch;
        WriteFileBytes(scratch / "target.txt", "old");
        // Declared before the replacement, so it is destroyed after it.
        PlannedFaults faults;
        FileReplacement replacement(scratch / "target.txt", faults);
        replacement.WriteBytes("new");
        // Set only after WriteBytes, so that the refusal meets Commit. For the Write case this
        // needs Commit itself to write, which it does with content still held back in memory.
        const ScopedFaults fault(faults, OneFault(operation, ENOSPC));
        try {
            replacement.Commit();
            ADD_FAILURE() << "commit succeeded";
        } catch (const InOutError& error) {
            EXPECT_STREQ(error.what(), "No space left on device");
        }
        EXPECT_EQ(ReadFileBytes(scratch / "target.txt"), "old");
        // The replacement is still alive here, so the failed Commit must itself have removed the
        // fresh file, without waiting for the destructor.
        EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"target.txt"});
    }
}

TEST(FileReplacementTest, ReportsAFreshFileThatCannotBeCreated) {
    ScratchDirectory scratch;
    try {
        // Commit is not called, so the error has to come from the constructor, which creates the
        // fresh file.
        FileReplacement replacement(scratch / "missing-dir" / "target.txt");
        ADD_FAILURE() << "created a file in a missing directory";
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(), "No such file or directory");
    }
    PlannedFaults faults;
    // Set before the construction, since the fresh file is opened there.
    const ScopedFaults fault(faults, OneFault(FileOperation::OpenWrite, EROFS));
    EXPECT_THROW(FileReplacement(scratch / "target.txt", faults), InOutError);
    EXPECT_TRUE(Names(scratch.Path()).empty());
}

// What a program that ended before its commit left behind goes with the next replacement;
// a fresh file that a running replacement holds, and files of other names, stay.
TEST(FileReplacementTest, RemovesFreshFilesThatEndedProgramsLeftBehind) {
    ScratchDirectory scratch;
    WriteFileBytes(scratch / "target.txt", "old");
    WriteFileBytes(scratch / ".target.txt.0a1b2c3d", "left");
    // A fresh file's name ends in eight characters after the target's name and a dot. This one has
    // seven, so it is not taken for a leftover.
    WriteFileBytes(scratch / ".target.txt.0a1b2c3", "other name");
    WriteFileBytes(scratch / ".other.txt.0a1b2c3d", "other file's");
    FileReplacement running(scratch / "target.txt");
    {
        FileReplacement replacement(scratch / "target.txt");
        replacement.WriteBytes("new");
        replacement.Commit();
    }
    running.WriteBytes("newer");
    const std::vector<std::string> names = Names(scratch.Path());
    // The target, the fresh file of the running replacement, and the two files whose names do not
    // match.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".target.txt.0a1b2c3d"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".target.txt.0a1b2c3"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), ".other.txt.0a1b2c3d"), 1);
    // The other replacement's commit does not disturb this one: the later commit wins, and "newer"
    // takes the place of "new".
    running.Commit();
    EXPECT_EQ(ReadFileBytes(scratch / "target.txt"), "newer");
}

// What a start removes: only its user's own fresh files that no running replacement holds.
TEST(ReplacementLeftoversTest, RemovesOnlyUnlockedFreshFilesOfTheUserNeverThroughALink) {
    ScratchDirectory scratch;
    WriteFileBytes(scratch / "modemlog.txt", "log");
    std::filesystem::create_symlink(scratch / "modemlog.txt", scratch / "log-link");
    WriteFileBytes(scratch / ".modemlog.txt.0a1b2c3d", "left by a killed run");
    // The endings lockedxx, link0000 and folder00 have the right length and letters, so those
    // entries are kept for what they are, not for their names.
    WriteFileBytes(scratch / ".modemlog.txt.lockedxx", "a running replacement's");
    // The handle lives to the end of the test, so the lock is still held when the leftovers are
    // removed.
    FileHandle running(scratch / ".modemlog.txt.lockedxx", FileHandle::Access::Read);
    ASSERT_TRUE(running.TryLock());
    // The link below leads to this regular, unlocked file. A check that followed the link would
    // find nothing to stop the removal.
    WriteFileBytes(scratch / "unlocked-elsewhere", "not a fresh file");
    std::filesystem::create_symlink(scratch / "unlocked-elsewhere",
                                    scratch / ".modemlog.txt.link0000");
    std::filesystem::create_directory(scratch / ".modemlog.txt.folder00");
    WriteFileBytes(scratch / ".modemlog.txt.0A1B2C3D", "not such a name");
    WriteFileBytes(scratch / ".modemlog.txt.0a1b2c3", "not such a name");
    WriteFileBytes(scratch / ".other.txt.0a1b2c3d", "another target's");

    // Given by its link, the log is the file whose fresh files lie beside it.
    RemoveReplacementLeftovers(scratch / "log-link");

    // Nine of the ten entries remain; only .modemlog.txt.0a1b2c3d is gone. Capitals sort before
    // small letters, so 0A1B2C3D comes first.
    EXPECT_EQ(Names(scratch.Path()),
              (std::vector<std::string>{".modemlog.txt.0A1B2C3D", ".modemlog.txt.0a1b2c3",
                                        ".modemlog.txt.folder00", ".modemlog.txt.link0000",
                                        ".modemlog.txt.lockedxx", ".other.txt.0a1b2c3d", "log-link",
                                        "modemlog.txt", "unlocked-elsewhere"}));
    EXPECT_EQ(ReadFileBytes(scratch / "unlocked-elsewhere"), "not a fresh file");
}

TEST(ReplacementLeftoversTest, LeavesAnotherUsersFreshFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    ScratchDirectory scratch;
    WriteFileBytes(scratch / "modemlog.txt", "log");
    WriteFileBytes(scratch / ".modemlog.txt.0a1b2c3d", "another user's");
    // The name fits and nobody holds a lock, so the owner is the only reason to keep the file.
    // Root could delete it, so the file permissions alone would not protect it here.
    ASSERT_EQ(::chown((scratch / ".modemlog.txt.0a1b2c3d").c_str(), 65534, 65534), 0);

    RemoveReplacementLeftovers(scratch / "modemlog.txt");

    EXPECT_EQ(Names(scratch.Path()),
              (std::vector<std::string>{".modemlog.txt.0a1b2c3d", "modemlog.txt"}));
}

}  // namespace
}  // namespace quorvel
