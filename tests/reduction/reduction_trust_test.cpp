// What the reduction trusts of the files it touches, row by row as docs/reduction.md lists
// them: planted journals and temporary files, symbolic links, logs with several names, a
// rewrite in place that another run or another program meets halfway.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/reduction/reduction_benches.h"

namespace quorvel::testing {
namespace {

constexpr uid_t kNobody = 65534;

bool IsRoot() { return ::geteuid() == 0; }

// A root-owned file that nobody but root may write, and that the attacks aim at.
struct Victim {
    explicit Victim(const std::filesystem::path& at) : path(at) {
        WriteFileBytes(path, bytes);
        ::chmod(path.c_str(), 0644);
    }
    bool Untouched() const {
        struct stat status {};
        return ReadFileBytes(path) == bytes && ::stat(path.c_str(), &status) == 0 &&
               (status.st_mode & 07777) == 0644;
    }
    std::filesystem::path path;
    std::string bytes = "root:x:0:0:root:/root:/bin/bash\n";
};

// A folder that everybody may write, sticky or not, with the log elsewhere.
struct SharedFolderBench : ReducingBench {
    explicit SharedFolderBench(unsigned mode) {
        std::filesystem::permissions(directory.Path(), std::filesystem::perms(0755));
        std::filesystem::create_directory(shared);
        ::chmod(shared.c_str(), mode);
        settings().TempFilePath = (shared / "qv.tmp").string();
    }
    std::filesystem::path shared = directory / "shared";
};

// Another user plants a temporary file of their choosing and a journal beside it that names
// root's file: neither is acted on, whether the log is reduced or kept, and a journal of
// nobody's never keeps the next run from reducing.
TEST(PlantedFilesTest, AnotherUsersJournalAndTempFileAreNotUsed) {
    if (!IsRoot()) {
        GTEST_SKIP() << "needs root to plant files as another user";
    }
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        SharedFolderBench bench(01777);
        const Victim victim(bench.directory / "victim");
        const std::filesystem::path temp = bench.tempPath();
        const std::optional<FileStatus> target = StatusOfPath(victim.path);
        ASSERT_TRUE(target);
        const std::string planted = RunAsUser(kNobody, kNobody, {}, [&]() {
            WriteFileBytes(temp, "attacker's bytes\r\n");
            // The journal names the planted file as its source, as the real one would.
            const FileIdentity source = StatusOfPath(temp)->identity;
            std::ostringstream journal;
            journal << "quorvel log rewrite 1\ndevice " << target->identity.device << "\ninode "
                    << target->identity.inode << "\nsource-device " << source.device
                    << "\nsource-inode " << source.inode << "\nlog-size " << target->size
                    << "\nnew-size 18\nlast-bytes -\nlog " << victim.path.string();
            WriteFileBytes(temp.string() + ".rewrite", journal.str());
            return std::string("planted");
        });
        ASSERT_EQ(planted, "planted");
        bench.settings().ReduceSize = reduce;

        bench.readLog.FinishInterruptedReduction();
        bench.readLog.Analyse(kMon, kMon);

        EXPECT_TRUE(victim.Untouched());
        EXPECT_EQ(ReadFileBytes(temp), "attacker's bytes\r\n");
        EXPECT_EQ(bench.LogBytes(), FullLog());
        EXPECT_EQ(bench.MessageTexts(),
                  (std::vector<std::string>{
                      "The file " + temp.string() +
                          ".rewrite is not a journal of a modemlog reduction of this user, so it "
                          "is ignored.",
                      "The tempfile " + temp.string() +
                          " belongs to another user, so it is not used. Please ensure that the "
                          "path and filename is valid."}));
    }
}

// A journal of anyone's that is no journal is told about once and never turns the reduction
// off.
TEST(PlantedFilesTest, AGarbageJournalIsToldOnceAndTheLogIsReduced) {
    ReducingBench bench;
    const std::filesystem::path journal = bench.tempPath().string() + ".rewrite";
    WriteFileBytes(journal, "garbage");

    bench.readLog.FinishInterruptedReduction();
    bench.readLog.Analyse(kMon, kMon);
    bench.readLog.Analyse(kMon, kMon);

    EXPECT_EQ(bench.LogBytes(), TokenLines());
    EXPECT_EQ(bench.MessageTexts(),
              std::vector<std::string>{"The file " + journal.string() +
                                       " is not a journal of a modemlog reduction of this user, "
                                       "so it is ignored."});
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,13 (1 dials)");
}

struct LinkCase {
    const char* name;
    bool dangling = false;
    bool reduce = false;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class TempLinkTest : public ::testing::TestWithParam<LinkCase> {};

// A symbolic link in place of the temporary file is refused like a device: its target is
// neither emptied nor written nor created, and the log stays as it is.
TEST_P(TempLinkTest, IsRefusedLikeADevice) {
    const LinkCase& c = GetParam();
    SharedFolderBench bench(0777);
    const Victim victim(bench.directory / "victim");
    const std::filesystem::path target = c.dangling ? bench.directory / "created" : victim.path;
    std::filesystem::create_symlink(target, bench.tempPath());
    bench.settings().ReduceSize = c.reduce;

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(victim.Untouched());
    EXPECT_EQ(std::filesystem::exists(target), !c.dangling);
    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(bench.MessageTexts(), std::vector<std::string>{"Error! Could not create tempfile " +
                                                             bench.tempPath().string() +
                                                             ". Please ensure that the path and "
                                                             "filename is valid."});
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,00 (0 dials)");
}

INSTANTIATE_TEST_SUITE_P(
    Links, TempLinkTest,
    ::testing::Values(LinkCase{.name = "ToAFileKept"},
                      LinkCase{.name = "ToAFileReduced", .reduce = true},
                      LinkCase{.name = "DanglingKept", .dangling = true},
                      LinkCase{.name = "DanglingReduced", .dangling = true, .reduce = true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// Emptying a temporary file with a second name would empty the other file too.
TEST(TempHardLinkTest, IsRefusedLikeADevice) {
    ReducingBench bench;
    const Victim victim(bench.directory / "victim");
    std::filesystem::create_hard_link(victim.path, bench.tempPath());

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(victim.Untouched());
    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(bench.MessageTexts(), std::vector<std::string>{"Error! Could not create tempfile " +
                                                             bench.tempPath().string() +
                                                             ". Please ensure that the path and "
                                                             "filename is valid."});
}

// An existing temporary file in a folder where others may put another file in its place is
// not used; a new one there is.
TEST(TempFolderTest, AnExistingTempFileInAnOpenFolderIsNotUsed) {
    SharedFolderBench bench(0777);
    WriteFileBytes(bench.tempPath(), "old\r\n");

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_EQ(ReadFileBytes(bench.tempPath()), "old\r\n");
    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(bench.MessageTexts(),
              std::vector<std::string>{"The tempfile " + bench.tempPath().string() +
                                       " lies in a folder where other users may put another "
                                       "file in its place, so it is not used. Please ensure "
                                       "that the path and filename is valid."});
}

// A log with two names is reduced in place, so that both names see the reduced log.
TEST(HardLinkTest, BothNamesSeeTheReducedLog) {
    ReducingBench bench;
    const std::filesystem::path other = bench.directory / "other-name.txt";
    std::filesystem::create_hard_link(bench.logPath(), other);
    const FileIdentity before = StatusOfPath(bench.logPath())->identity;

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_EQ(bench.MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(bench.LogBytes(), TokenLines());
    EXPECT_EQ(ReadFileBytes(other), TokenLines());
    EXPECT_EQ(StatusOfPath(bench.logPath())->identity, before);
}

// The new log's mode is given through its descriptor: a symbolic link put in place of the
// fresh file's name is neither followed nor renamed over the log.
TEST(FreshFileTest, ALinkInPlaceOfTheFreshFileIsNotFollowed) {
    ReducingBench bench;
    const Victim victim(bench.directory / "victim");
    ::chmod(bench.logPath().c_str(), 0644);
    bool swapped = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            if (operation == FileOperation::Sync && bench.IsReplacement(path) && !swapped) {
                swapped = true;
                // The log's mode changes too, so the commit gives the
                // new file a mode once more.
                ::chmod(bench.logPath().c_str(), 0600);
                std::filesystem::remove(path);
                std::filesystem::create_symlink(victim.path, path);
            }
            return 0;
        });

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(swapped);
    EXPECT_TRUE(victim.Untouched());
    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(bench.MessageTexts(),
              std::vector<std::string>{"Tempfile error: " + std::string(std::strerror(ELOOP))});
}

}  // namespace
}  // namespace quorvel::testing
