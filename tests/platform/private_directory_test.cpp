#include "platform/private_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/scratch_directory.h"
#include "tests/support/test_environment.h"

namespace quorvel {
namespace {

TEST(PrivateDirectoryTest, IsTheOwnersAloneAndGoesWithEverythingInIt) {
    testing::ScratchDirectory scratch;
    const testing::ScopedEnvironmentVariable tmpdir("TMPDIR", scratch.Path().string());
    std::filesystem::path path;
    {
        const PrivateDirectory directory;
        path = directory.Path();
        EXPECT_EQ(path.parent_path(), scratch.Path());
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        testing::WriteFileBytes(path / "tempfile.txt", "token lines\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PrivateDirectoryTest, ReadFailureNamesWhyAFileCannotBeRead) {
    testing::ScratchDirectory scratch;
    testing::WriteFileBytes(scratch / "quorvel.ini", "[PRICES]\r\n");
    testing::WriteFileBytes(scratch / "empty.ini", "");
    EXPECT_EQ(ReadFailureOf(scratch / "quorvel.ini"), std::nullopt);
    EXPECT_EQ(ReadFailureOf(scratch / "empty.ini"), std::nullopt);
    EXPECT_EQ(ReadFailureOf(scratch / "missing.ini"), "No such file or directory");
    EXPECT_EQ(ReadFailureOf(scratch.Path()), "Is a directory");
}

}  // namespace
}  // namespace quorvel
