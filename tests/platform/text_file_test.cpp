/*
 * Checks the text file class on real files: how lines are split, how much of a line is kept, what
 * reaches the disk, and how failures surface. Two helpers read a whole file, one through Eof and
 * ReadLine and one through NextLine, and return the lines with the count of bytes consumed. Sizes
 * are chosen around likely buffer limits, so that line ends fall on both sides of a block's edge.
 * Errors come from special devices or from a plan that makes chosen operations fail while it is in
 * force.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "tests/support/planned_faults.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

using testing::PlannedFaults;
using testing::ScopedFaults;

// Makes the listed operations fail with their errno.
PlannedFaults::Plan Failing(std::map<FileOperation, int> errors) {
    // The returned function owns the map, so it stays usable after Failing returns. Zero means no
    // fault; a listed operation fails each time it is asked about, whatever the path.
    return [errors = std::move(errors)](FileOperation operation, const std::filesystem::path&) {
        const auto found = errors.find(operation);
        return found == errors.end() ? 0 : found->second;
    };
}

std::vector<std::string> ReadAllLines(const std::filesystem::path& path, std::size_t keep,
                                      std::uint64_t* position = nullptr) {
    TextFile file;
    EXPECT_EQ(file.Open(path, 'r'), 0);
    std::vector<std::string> lines;
    std::string line;
    // Eof is asked before each read, so an empty file gives no lines and a final terminator adds
    // no empty one.
    while (!file.Eof()) {
        file.ReadLine(line, keep);
        lines.push_back(line);
    }
    if (position != nullptr) {
        *position = file.Position();
    }
    file.Close();
    return lines;
}

struct LineCase {
    std::string bytes;
    std::vector<std::string> lines;
    std::uint64_t position;  // bytes consumed once Eof() is true
};

TEST(TextFileTest, SplitsLinesByTheTerminatorRules) {
    // CR, LF and CR LF each end one line, so "a\r\r\nb" splits after the first CR and again after
    // the CR LF pair, with an empty line between. The byte 0x1A ends the text and is not counted:
    // "ab" before it gives position 2. Literals are split after \x1A because the hex escape would
    // swallow a following b or c as another digit. The string with a zero byte needs its length
    // given, or it would end there.
    const std::vector<LineCase> cases = {
        {"", {}, 0},
        {"a\r\nb\r\n", {"a", "b"}, 6},
        {"a\rb", {"a", "b"}, 3},
        {"a\nb\n", {"a", "b"}, 4},
        {"a\r\r\nb", {"a", "", "b"}, 5},
        {"a\n\rb", {"a", "", "b"}, 4},
        {"\r\n", {""}, 2},
        {"last line\r", {"last line"}, 10},
        {"a\r\n\x1A"
         "b\r\n",
         {"a"},
         3},
        {"ab\x1A"
         "cd\r\n",
         {"ab"},
         2},
        {"\x1A", {}, 0},
        {std::string("n\0ul\r\n", 6), {std::string("n\0ul", 4)}, 6},
    };
    ScratchDirectory scratch;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        WriteFileBytes(scratch / "lines.txt", c.bytes);
        std::uint64_t position = 0;
        EXPECT_EQ(ReadAllLines(scratch / "lines.txt", TextFile::kWholeLine, &position), c.lines);
        EXPECT_EQ(position, c.position);
    }
}

TEST(TextFileTest, KeepsTheStartOfLinesThatCrossBlockBoundaries) {
    // A first line of every length around common block sizes puts its CR, or the LF after it,
    // on both sides of a block's end, whatever the buffer's size.
    ScratchDirectory scratch;
    for (const std::size_t block : {std::size_t{64} << 10, std::size_t{256} << 10}) {
        // With a 64 KiB block, a first line of 65535 bytes puts the CR in the block's last byte
        // and the LF in the next block's first. One byte less keeps the pair together, and one
        // more moves both into the next block. A reader that lost track of the CR would report an
        // extra empty line before "next".
        for (std::size_t length = block - 2; length <= block + 1; ++length) {
            for (const std::string terminator : {"\r\n", "\n"}) {
                SCOPED_TRACE(::testing::Message() << length << " " << terminator.size());
                std::string first(length, 'x');
                // Marks the start of the line, so that keeping any other 80 bytes of it would fail
                // the comparison.
                first.replace(0, 3, "abc");
                WriteFileBytes(scratch / "long.txt", first + terminator + "next\r\nend");
                const std::vector<std::string> kept = ReadAllLines(scratch / "long.txt", 80);
                EXPECT_EQ(kept, (std::vector<std::string>{first.substr(0, 80), "next", "end"}));
                const std::vector<std::string> whole =
                    ReadAllLines(scratch / "long.txt", TextFile::kWholeLine);
                EXPECT_EQ(whole, (std::vector<std::string>{first, "next", "end"}));
            }
        }
    }
}

TEST(TextFileTest, SkipsTheRestOfAVeryLongLineAndCountsItsBytes) {
    ScratchDirectory scratch;
    const std::string longLine = "0123456789" + std::string(3 << 20, 'y');
    WriteFileBytes(scratch / "long.txt", longLine + "\r\nshort\r\n");
    std::uint64_t position = 0;
    EXPECT_EQ(ReadAllLines(scratch / "long.txt", 10, &position),
              (std::vector<std::string>{"0123456789", "short"}));
    // The nine bytes are the long line's CR LF plus "short" with its own. Skipped bytes count
    // towards the position although only ten were kept.
    EXPECT_EQ(position, longLine.size() + 9);
    // Keeping nothing still gives one entry for each line.
    EXPECT_EQ(ReadAllLines(scratch / "long.txt", 0), (std::vector<std::string>{"", ""}));
}

// The lines NextLine shows, each copied before the next read, and the bytes consumed.
std::vector<std::string> NextLines(const std::filesystem::path& path, std::size_t keep,
                                   std::uint64_t& position) {
    TextFile file;
    EXPECT_EQ(file.Open(path, 'r'), 0);
    std::vector<std::string> lines;
    std::string_view line;
    while (file.NextLine(line, keep)) {
        lines.emplace_back(line);
    }
    EXPECT_TRUE(file.Eof());
    // Asking again at the end must go on returning false.
    EXPECT_FALSE(file.NextLine(line, keep));
    position = file.Position();
    file.Close();
    return lines;
}

// A first line one byte longer each time shifts every line end that follows across the
// block's last byte and the next block's first byte.
TEST(TextFileTest, NextLineViewsLinesAcrossBlockBoundaries) {
    constexpr std::size_t kBlock = std::size_t{256} << 10;
    constexpr std::size_t kKeep = 80;
    const std::string terminators[] = {"\r\n", "\r", "\n"};
    ScratchDirectory scratch;
    for (std::size_t shift = 0; shift < 100; ++shift) {
        SCOPED_TRACE(shift);
        std::string bytes(kBlock - 200 + shift, 's');
        std::vector<std::string> expected = {bytes.substr(0, kKeep)};
        bytes += "\n";
        for (std::size_t i = 0; bytes.size() < kBlock + 200; ++i) {
            // The text is at least one byte long, so a line ending in a lone CR is never followed
            // directly by an LF. With an empty line there the two would merge into one terminator
            // and the expected list would be wrong.
            const std::string text(1 + i % 97, static_cast<char>('a' + i % 26));
            bytes += text + terminators[i % 3];
            expected.push_back(text.substr(0, kKeep));
        }
        // Taken before 0x1A is added, because neither that byte nor the text behind it may be
        // counted.
        const std::uint64_t endOfText = bytes.size();
        WriteFileBytes(scratch / "lines.txt", bytes + "\x1A" + "after the end\r\n");
        std::uint64_t position = 0;
        EXPECT_EQ(NextLines(scratch / "lines.txt", kKeep, position), expected);
        EXPECT_EQ(position, endOfText);
    }
}

TEST(TextFileTest, NextLineStopsAtTheEndOfFileByteOnEitherSideOfABlocksEnd) {
    constexpr std::size_t kBlock = std::size_t{256} << 10;
    const std::string x80(80, 'x');
    // The rows put 0x1A in the block's last byte, the next block's first, or shortly after. In the
    // fourth the CR fills the last byte, so whether an LF belongs to it can only be seen in the
    // next block; 0x1A is found there instead, and the position stays at kBlock. In the last,
    // kBlock - 1 bytes, CR LF and "y" add up to kBlock + 2.
    const std::vector<LineCase> cases = {
        {std::string(kBlock - 1, 'x') + "\x1A", {x80}, kBlock - 1},
        {std::string(kBlock - 2, 'x') + "\n\x1A", {x80}, kBlock - 1},
        {std::string(kBlock, 'x') + "\x1A", {x80}, kBlock},
        {std::string(kBlock - 1, 'x') + "\r\x1A", {x80}, kBlock},
        {std::string(kBlock - 1, 'x') + "\r\ny\x1A", {x80, "y"}, kBlock + 2},
    };
    ScratchDirectory scratch;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.position);
        WriteFileBytes(scratch / "lines.txt", c.bytes);
        std::uint64_t position = 0;
        EXPECT_EQ(NextLines(scratch / "lines.txt", 80, position), c.lines);
        EXPECT_EQ(position, c.position);
    }
}

TEST(TextFileTest, EndsEveryWrittenLineWithCarriageReturnAndLineFeed) {
    ScratchDirectory scratch;
    const std::string big(600 << 10, 'z');  // more than one buffer
    TextFile file;
    ASSERT_EQ(file.Open(scratch / "out.txt", 'w'), 0);
    EXPECT_TRUE(file.IsOpenForWriting());
    file.WriteLine("first");
    file.WriteLine("");
    file.WriteLine(big);
    // Write adds no terminator, unlike WriteLine.
    file.Write("raw");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadFileBytes(scratch / "out.txt"), "first\r\n\r\n" + big + "\r\nraw");
}

// A guarded file is written over, not emptied first: nothing of the longer old content may be
// left after Close, not after a large write that bypasses the buffer, and not when a write
// failed and the file is closed quietly on the way out.
TEST(TextFileTest, WritingThroughAGuardedFileLeavesNoneOfItsOldBytes) {
    ScratchDirectory scratch;
    const std::filesystem::path path = scratch / "temp.txt";
    const std::string old(2 << 20, 'o');
    const std::string big(300 << 10, 'n');
    // Declared before the file that is built on it, so it is destroyed later. The file must
    // consult it at each operation, as the plan is installed only after the file is open.
    PlannedFaults faults;
    struct Case {
        const char* name;
        bool failWrite;
        std::string expected;
    };
    for (const Case& c : {Case{"closed", false, "new\r\n" + big},
                          Case{"failed write, closed quietly", true, "new\r\n"}}) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, old);
        FileHandle guard(path, FileHandle::Access::ReadWrite);
        TextFile file(faults);
        ASSERT_EQ(file.OpenForWriting(path, guard), 0);
        file.WriteLine("new");
        // Sends the first line out before the fault is in force. Left in the buffer, it could be
        // lost with the failed write, and the expected "new\r\n" would not be certain.
        file.Sync();
        if (c.failWrite) {
            const ScopedFaults scoped(faults, Failing({{FileOperation::Write, ENOSPC}}));
            EXPECT_THROW(file.Write(big), InOutError);
            // Runs while writes still fail, so removing the old bytes may not depend on another
            // write succeeding.
            file.CloseQuietly();
        } else {
            file.Write(big);
            file.Close();
        }
        EXPECT_EQ(ReadFileBytes(path), c.expected);
    }
}

// Writing behind keeps every byte in order while the syncs run beside the writer, and a sync
// that failed there is reported, even to a writer that only closes the file: the system tells
// one caller only.
TEST(TextFileTest, WritingBehindKeepsTheBytesAndReportsAFailedSync) {
    ScratchDirectory scratch;
    std::string bytes;
    for (int block = 0; bytes.size() < (20u << 20); ++block) {
        bytes += "block " + std::to_string(block) + "\r\n";
    }
    TextFile file;
    ASSERT_EQ(file.Open(scratch / "out.txt", 'w'), 0);
    file.WriteBehind();
    file.Write(bytes);
    file.Sync();
    file.Write("after the sync");
    file.Close();
    EXPECT_EQ(ReadFileBytes(scratch / "out.txt"), bytes + "after the sync");

    // /dev/null takes every write and refuses every sync.
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind);
        ASSERT_EQ(file.Open("/dev/null", 'w'), 0);
        if (behind) {
            file.WriteBehind();
        }
        // Stands outside the throw check, so a sync that fails during the write has to wait for
        // Close to be reported. Without writing behind, Close makes no sync of its own and
        // therefore succeeds on this device.
        file.Write(bytes);
        if (behind) {
            EXPECT_THROW(file.Close(), InOutError);
        } else {
            EXPECT_NO_THROW(file.Close());
        }
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST(TextFileTest, OpenGivesZeroOrMinusOneAndNeverRaises) {
    ScratchDirectory scratch;
    WriteFileBytes(scratch / "old.txt", "old content\r\n");
    PlannedFaults faults;
    TextFile file(faults);
    EXPECT_EQ(file.Open(scratch / "missing.txt", 'r'), -1);
    EXPECT_EQ(file.Open(scratch.Path(), 'r'), -1);
    EXPECT_EQ(file.Open(scratch / "no-dir" / "x.txt", 'w'), -1);
    EXPECT_EQ(file.Open(scratch.Path(), 'w'), -1);
    EXPECT_FALSE(file.IsOpen());

    // Another mode letter than r or w gives 0 and records the path, but opens nothing.
    EXPECT_EQ(file.Open(scratch / "old.txt", 'a'), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Path(), scratch / "old.txt");

    EXPECT_EQ(file.Open(scratch / "old.txt", 'w'), 0);
    file.Close();
    EXPECT_EQ(ReadFileBytes(scratch / "old.txt"), "");

    // Installed last, so the calls above run without faults. The refusal comes from the plan and
    // not from file permissions, so it does not depend on which user runs the test.
    const ScopedFaults scoped(faults, Failing({{FileOperation::OpenRead, EACCES}}));
    EXPECT_EQ(file.Open(scratch / "old.txt", 'r'), -1);
}

TEST(TextFileTest, ReportsIoErrorsWithTheSystemsText) {
    ScratchDirectory scratch;
    WriteFileBytes(scratch / "in.txt", "line\r\n");
    PlannedFaults faults;
    TextFile file(faults);

    ASSERT_EQ(file.Open("/dev/full", 'w'), 0);
    // /dev/full refuses each write with ENOSPC, but this short line is only buffered, so the error
    // appears when Close writes it out.
    file.WriteLine("lost");
    EXPECT_THROW(
        {
            try {
                file.Close();
            } catch (const InOutError& error) {
                EXPECT_STREQ(error.what(), "No space left on device");
                // Thrown again so that EXPECT_THROW still sees the exception after its text has
                // been checked.
                throw;
            }
        },
        InOutError);
    EXPECT_FALSE(file.IsOpen());

    std::string line;
    EXPECT_THROW(file.ReadLine(line), InOutError);  // not open
    ASSERT_EQ(file.Open(scratch / "out.txt", 'w'), 0);
    EXPECT_THROW(file.Eof(), InOutError);  // open for writing only
    file.Close();
    ASSERT_EQ(file.Open(scratch / "in.txt", 'r'), 0);
    EXPECT_THROW(file.WriteLine("x"), InOutError);

    {
        const ScopedFaults scoped(faults, Failing({{FileOperation::Read, EIO}}));
        // The file is still open for reading here, so Open must also work without a Close before
        // it. Only reads are made to fail, which leaves the error to ReadLine.
        ASSERT_EQ(file.Open(scratch / "in.txt", 'r'), 0);
        try {
            file.ReadLine(line);
            ADD_FAILURE() << "read did not fail";
        } catch (const InOutError& error) {
            EXPECT_STREQ(error.what(), "Input/output error");
        }
    }
    {
        const ScopedFaults scoped(
            faults, Failing({{FileOperation::Close, EIO}, {FileOperation::Sync, EROFS}}));
        ASSERT_EQ(file.Open(scratch / "out.txt", 'w'), 0);
        EXPECT_THROW(file.Sync(), InOutError);
        EXPECT_THROW(file.Close(), InOutError);
        // A Close that fails must still leave the object closed, ready for another Open.
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST(TextFileTest, EraseFileRemovesTheFileOrReportsWhyNot) {
    ScratchDirectory scratch;
    PlannedFaults faults;
    WriteFileBytes(scratch / "gone.txt", "x");
    EraseFile(scratch / "gone.txt");
    EXPECT_FALSE(std::filesystem::exists(scratch / "gone.txt"));
    try {
        EraseFile(scratch / "gone.txt");
        ADD_FAILURE() << "erasing a missing file succeeded";
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(), "No such file or directory");
    }
    WriteFileBytes(scratch / "kept.txt", "x");
    // The planned failure takes the place of the real removal, so the file must still exist
    // afterwards. The earlier calls leave out the faults argument and act on the real file system.
    const ScopedFaults scoped(faults, Failing({{FileOperation::Erase, EACCES}}));
    EXPECT_THROW(EraseFile(scratch / "kept.txt", faults), InOutError);
    EXPECT_TRUE(std::filesystem::exists(scratch / "kept.txt"));
}

}  // namespace
}  // namespace quorvel
