/*
 * Tests reading and writing of INI-style profile files on two levels. FindProfileValue and
 * WithProfileValue work on the text alone and are checked with tables; ReadProfileString and
 * WriteProfileString do the same on real files in a scratch directory. Reading falls back to a
 * default on failure. Writing returns false on failure and must then leave the old file byte for
 * byte, which is shown by making one file operation after another fail.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using testing::ReadFileBytes;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

struct ReadCase {
    std::string content;
    std::string expected;  // for section "FILES", key "MODEMLOG", default "default"
};

TEST(ProfileFileTest, FindsValuesByTheProfileRules) {
    // Section and key names match in any case, and blanks around names and values are dropped. One
    // enclosing pair of quotes is removed and protects the blanks inside it, while a single quote
    // mark is kept as text. The value starts after the first equals sign, so a=b survives whole,
    // and the first of two equal keys wins.
    const std::vector<ReadCase> cases = {
        {"[FILES]\r\nMODEMLOG=c:\\log.txt\r\n", "c:\\log.txt"},
        {"[files]\nmodemlog=lf only\n", "lf only"},
        {"  [ Files ]  \r\n  ModemLog \t=  \t two  words \t \r\n", "two  words"},
        {"[FILES]\r\nMODEMLOG=\"  quoted  \"\r\n", "  quoted  "},
        {"[FILES]\r\nMODEMLOG=\"\r\n", "\""},
        {"[FILES]\r\nMODEMLOG=\"half\r\n", "\"half"},
        {"[FILES]\r\nMODEMLOG=\r\n", ""},
        {"[FILES]\r\nMODEMLOG=a=b\r\n", "a=b"},
        {"[FILES]\r\nMODEMLOG=first\r\nMODEMLOG=second\r\n", "first"},
        {"[FILES]\r\nMODEMLOG=no line end", "no line end"},
        {"[FILES]\r\nMODEMLOG=cr at the end\r", "cr at the end"},
        {"[OTHER]\r\nMODEMLOG=other\r\n[FILES]\r\nX=1\r\n", "default"},
        {"MODEMLOG=before any section\r\n[FILES]\r\n", "default"},
        {"[FILES]\r\n;MODEMLOG=comment\r\nMODEMLOGS=longer\r\n", "default"},
        {"[FILES\r\nMODEMLOG=unclosed section\r\n", "unclosed section"},
        {"", "default"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.content);
        // An absent key gives the default here, while a key with nothing after the equals sign
        // gives an empty text; the table needs the two kept apart.
        EXPECT_EQ(FindProfileValue(c.content, "FILES", "MODEMLOG").value_or("default"), c.expected);
    }
}

TEST(ProfileFileTest, ReadsAtMost1023CharactersAndDefaultsForAMissingFile) {
    ScratchDirectory scratch;
    const std::string longValue(2000, 'v');
    WriteFileBytes(scratch / "a.ini", "[S]\r\nK=" + longValue + "\r\n");
    // The value of 2000 characters is cut to its first 1023 without an error.
    EXPECT_EQ(ReadProfileString(scratch / "a.ini", "s", "k", "d"), longValue.substr(0, 1023));
    EXPECT_EQ(ReadProfileString(scratch / "a.ini", "S", "MISSING", "d"), "d");
    EXPECT_EQ(ReadProfileString(scratch / "missing.ini", "S", "K", "d"), "d");
    // A directory in place of the file counts as unreadable and gives the default too.
    EXPECT_EQ(ReadProfileString(scratch.Path(), "S", "K", "d"), "d");
}

// Both before and after are whole file contents, so the comparison also catches changes to lines
// that should stay untouched.
struct WriteCase {
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

TEST(ProfileFileTest, WritesAKeyAndKeepsEveryOtherByte) {
    // A written line ends in CR LF even among LF lines, and takes the caller's spelling of the
    // key. A last line without a full line end is completed first, so that the new line does not
    // run into it. If a section occurs twice, the key is replaced where it stands in the second
    // instead of being added to the first.
    const std::vector<WriteCase> cases = {
        {"", "FILES", "MODEMLOG", "x", "[FILES]\r\nMODEMLOG=x\r\n"},
        // Replaced where it stands, in its own spelling of the section; the rest untouched.
        {"; mine\n[files]\nA=1\nmodemlog = old \nB=2\n", "FILES", "MODEMLOG", "new",
         "; mine\n[files]\nA=1\nMODEMLOG=new\r\nB=2\n"},
        // A new key goes after the section's last line, before its trailing blank lines.
        {"[FILES]\r\nA=1\r\n; note\r\n\r\n[PRICES]\r\nP=1\r\n", "FILES", "K", "v",
         "[FILES]\r\nA=1\r\n; note\r\nK=v\r\n\r\n[PRICES]\r\nP=1\r\n"},
        {"[FILES]\r\n[OTHER]\r\n", "FILES", "K", "v", "[FILES]\r\nK=v\r\n[OTHER]\r\n"},
        {"[OTHER]\r\nK=1", "FILES", "K", " v ", "[OTHER]\r\nK=1\r\n[FILES]\r\nK= v \r\n"},
        {"[OTHER]\r\nK=1\r", "OTHER", "N", "2", "[OTHER]\r\nK=1\r\nN=2\r\n"},
        {"[FILES]\r\nA=1\r\n[FILES]\r\nK=old\r\n", "FILES", "K", "new",
         "[FILES]\r\nA=1\r\n[FILES]\r\nK=new\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(WithProfileValue(c.before, c.section, c.key, c.value), c.after);
    }
    // A line break in a value or section name would split the entry into several lines, so no text
    // is returned.
    EXPECT_EQ(WithProfileValue("", "S", "K", "two\r\nlines"), std::nullopt);
    EXPECT_EQ(WithProfileValue("", "S\n", "K", "v"), std::nullopt);
}

TEST(ProfileFileTest, WriteCreatesTheFileAndReadsBackWhatItWrote) {
    ScratchDirectory scratch;
    const auto file = scratch / "quorvel.ini";
    ASSERT_TRUE(WriteProfileString(file, "FILES", "MODEMLOG", "a"));
    ASSERT_TRUE(WriteProfileString(file, "LOG TOKENS", "DIALING", "Dialing "));
    // Matches the first entry in spite of the case: the section line stays [FILES], while the key
    // line is rewritten as modemlog.
    ASSERT_TRUE(WriteProfileString(file, "files", "modemlog", "b"));
    EXPECT_EQ(ReadFileBytes(file), "[FILES]\r\nmodemlog=b\r\n[LOG TOKENS]\r\nDIALING=Dialing \r\n");
    EXPECT_EQ(ReadProfileString(file, "FILES", "MODEMLOG", ""), "b");
    // The blank after Dialing is in the file, but reading trims it because the value is written
    // without quotes.
    EXPECT_EQ(ReadProfileString(file, "LOG TOKENS", "DIALING", ""), "Dialing");
}

// Makes one kind of file operation fail with EACCES for any path; 0 lets the other kinds go ahead.
class RefuseAll : public FileFaults {
public:
    explicit RefuseAll(FileOperation operation) : operation_(operation) {}
    int ErrorFor(FileOperation operation, const std::filesystem::path&) const override {
        return operation == operation_ ? EACCES : 0;
    }

private:
    FileOperation operation_;
};

TEST(ProfileFileTest, RefusedWritesGiveFalseAndLeaveTheFileAsItWas) {
    ScratchDirectory scratch;
    const auto file = scratch / "quorvel.ini";
    const std::string old = "[S]\r\nK=old\r\n";
    WriteFileBytes(file, old);
    // Covers the stages from opening the old file to the final rename. At the rename the new
    // content has already been written, so this case fails if the old file was overwritten in
    // place.
    for (const FileOperation operation :
         {FileOperation::OpenRead, FileOperation::Read, FileOperation::OpenWrite,
          FileOperation::Write, FileOperation::Rename}) {
        SCOPED_TRACE(static_cast<int>(operation));
        const RefuseAll faults(operation);
        EXPECT_FALSE(WriteProfileString(file, "S", "K", "new", faults));
        EXPECT_EQ(ReadFileBytes(file), old);
    }
    // From here on no faults are injected: the value, the missing parent directory and the
    // directory given as a file must each be refused on their own account.
    EXPECT_FALSE(WriteProfileString(file, "S", "K", "line\nbreak"));
    EXPECT_FALSE(WriteProfileString(scratch / "missing-dir" / "a.ini", "S", "K", "v"));
    EXPECT_FALSE(WriteProfileString(scratch.Path(), "S", "K", "v"));
    // One entry, the profile itself, may be left: the refused writes leave no temporary file
    // behind and do not create missing-dir.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace quorvel
