/*
 * Checks how settings travel between a Settings object and quorvel.ini, with each test working in
 * a scratch directory of its own. Most tests write the file byte by byte, load it and look at the
 * fields, or save and compare the bytes. A load fills the fields in file order and stops at the
 * first price it cannot take; a save puts its changes in place by renames, so a refusal can leave
 * earlier keys new and later ones old. Fault objects handed to load and save refuse or count file
 * operations to make those steps visible.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/file_faults.h"
#include "platform/profile_file.h"
#include "platform/settings_directory.h"
#include "tests/support/refused_writes.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using testing::CopyFixture;
using testing::ReadFileBytes;
using testing::RefusedWrites;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

// Apart from the two paths, these are the values a load gives without a file. Tests that need
// something else change single fields after the call.
Settings SampleSettings() {
    Settings s;
    s.ModemLogPath = "/home/u/modemlog.txt";
    s.TempFilePath = "/home/u/tempfile.txt";
    s.ReduceSize = true;
    s.DialingToken = "Dialing";
    s.ConnectToken = "Connection established";
    s.HangupToken = "Hanging up the modem.";
    s.Token173 = "Send: ATDT*###*(##)######";
    s.StartCheapTimeH = "19";
    s.StartCheapTimeM = "30";
    s.EndCheapTimeH = "08";
    s.EndCheapTimeM = "00";
    s.CheapSaturday = false;
    s.CheapSunday = true;
    s.Effect = 0;
    s.DialPrice = 0.125;
    s.ExpUnitPrice = 0.32;
    s.UnitPrice = 0.16;
    s.DialPrice173 = 1.5;
    s.UnitPrice173 = Real48::FromExtended(0.08L);
    s.Effect173 = 30;
    return s;
}

// The bytes a save of SampleSettings() writes for these two sections. They stand between [FILES]
// and [PRICES] in a new file, but at the end of a file that lacked them.
const char* const kLogTokensAndPeriods =
    "[LOG TOKENS]\r\nDIALING=Dialing\r\nCONNECT=Connection established\r\n"
    "HANGUP=Hanging up the modem.\r\n_173=Send: ATDT*###*(##)######\r\n"
    "[PERIODS]\r\nSTARTCHEAPTIMEH=19\r\nSTARTCHEAPTIMEM=30\r\nENDCHEAPTIMEH=08\r\n"
    "ENDCHEAPTIMEM=00\r\nCHEAPSATURDAY=0\r\nCHEAPSUNDAY=1\r\n173EFFECT=30\r\nEFFECT=0\r\n";

TEST(SettingsFileTest, WithoutAFileTakesEveryDefaultAndCreatesNothing) {
    ScratchDirectory scratch;
    // The directory does not exist yet; a load must leave it so, since creating it is the work of
    // a save.
    const SettingsLocation location = SettingsLocation::InDirectory(scratch / "quorvel");
    Settings s;
    LoadSettings(s, location);
    EXPECT_FALSE(std::filesystem::exists(scratch / "quorvel"));

    // The default paths depend on the location: both files lie in the directory of the settings
    // file.
    EXPECT_EQ(s.ModemLogPath, (scratch / "quorvel" / "modemlog.txt").string());
    EXPECT_EQ(s.TempFilePath, (scratch / "quorvel" / "tempfile.txt").string());
    EXPECT_TRUE(s.ReduceSize);
    EXPECT_EQ(s.DialingToken, "Dialing");
    EXPECT_EQ(s.ConnectToken, "Connection established");
    EXPECT_EQ(s.HangupToken, "Hanging up the modem.");
    EXPECT_EQ(s.Token173, "Send: ATDT*###*(##)######");
    EXPECT_EQ(s.StartCheapTimeH + ":" + s.StartCheapTimeM, "19:30");
    EXPECT_EQ(s.EndCheapTimeH + ":" + s.EndCheapTimeM, "08:00");
    EXPECT_FALSE(s.CheapSaturday);
    EXPECT_TRUE(s.CheapSunday);
    EXPECT_EQ(s.Effect, 0);
    EXPECT_EQ(s.Effect173, 30);
    EXPECT_EQ(s.DialPrice, 0.125);
    EXPECT_EQ(s.ExpUnitPrice, 0.32);
    EXPECT_EQ(s.UnitPrice, 0.16);
    EXPECT_EQ(s.DialPrice173, 1.5);
    EXPECT_EQ(s.UnitPrice173, Real48::FromExtended(0.08L));
    // Settings are written with a decimal comma, whatever the locale of the machine.
    EXPECT_EQ(FormatSettingsNumber(s.DialPrice), "0,125");
    EXPECT_EQ(FormatSettingsNumber(s.DialPrice173), "1,5");
    EXPECT_EQ(FormatSettingsNumber(s.UnitPrice173.Value()), "0,08");

    EXPECT_EQ(SettingsLocation::Default().file, SettingsDirectory() / "quorvel.ini");
}

struct OddValue {
    std::string line;  // in section [PERIODS] or [FILES]
    // Widened to long long so that flags, as 0 or 1, and whole numbers fit the same table.
    std::function<long long(const Settings&)> field;
    long long expected;
};

TEST(SettingsFileTest, DefaultSettingsAreWhatALoadWithoutAFileGives) {
    ScratchDirectory scratch;
    Settings loaded;
    LoadSettings(loaded, SettingsLocation::InDirectory(scratch / "none"));
    // Needs the same directory as the load above, as the default paths are built from it.
    const Settings defaults = DefaultSettings(scratch / "none");

    // Saved, every one of the twenty fields shows in the file.
    SaveSettings(loaded, SettingsLocation::InDirectory(scratch / "loaded"));
    SaveSettings(defaults, SettingsLocation::InDirectory(scratch / "defaults"));
    EXPECT_EQ(ReadFileBytes(scratch / "defaults" / "quorvel.ini"),
              ReadFileBytes(scratch / "loaded" / "quorvel.ini"));
    // Compared directly as well, because the file holds a rounded number and could hide a small
    // difference.
    EXPECT_EQ(defaults.UnitPrice173, loaded.UnitPrice173);
}

TEST(SettingsFileTest, ReadsBooleansAndWholeNumbersOrTakesTheirDefaults) {
    // CHEAPSATURDAY is off by default and CHEAPSUNDAY on, so between them a default taken can be
    // told from a value read.
    const auto saturday = [](const Settings& s) { return s.CheapSaturday; };
    const auto sunday = [](const Settings& s) { return s.CheapSunday; };
    const auto effect = [](const Settings& s) { return s.Effect; };
    const auto effect173 = [](const Settings& s) { return s.Effect173; };
    const auto reduce = [](const Settings& s) { return s.ReduceSize; };
    // A flag is on for any number but 0, so -1 and 2 count as true. "0X" has no digits and "yes"
    // is no number, so both give the default. $1E and 0x1e are hexadecimal, 16 + 14 = 30.
    // 0xFFFFFFFF fills 32 bits and reads as -1, while decimal 2147483648 is one above the largest
    // int and falls back to 30.
    const std::vector<OddValue> cases = {
        {"[PERIODS]\r\nCHEAPSATURDAY=yes", saturday, 0},
        {"[PERIODS]\r\nCHEAPSATURDAY=-1", saturday, 1},
        {"[PERIODS]\r\nCHEAPSUNDAY=0x0", sunday, 0},
        {"[PERIODS]\r\nCHEAPSUNDAY=0X", sunday, 1},
        {"[PERIODS]\r\nEFFECT=$1E", effect, 30},
        {"[PERIODS]\r\nEFFECT=0x1e", effect, 30},
        {"[PERIODS]\r\nEFFECT=abc", effect, 0},
        {"[PERIODS]\r\nEFFECT=-7", effect, -7},
        {"[PERIODS]\r\nEFFECT=0xFFFFFFFF", effect, -1},
        {"[PERIODS]\r\n173EFFECT=", effect173, 30},
        {"[PERIODS]\r\n173EFFECT=2147483648", effect173, 30},
        {"[FILES]\r\nREDUCESIZE=2", reduce, 1},
        {"[FILES]\r\nREDUCESIZE=0", reduce, 0},
    };
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    for (const OddValue& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFileBytes(location.file, c.line + "\r\n");
        // A new object for each case, so that no value is left over from the case before.
        Settings s;
        LoadSettings(s, location);
        EXPECT_EQ(c.field(s), c.expected);
    }
}

TEST(SettingsFileTest, APriceThatDoesNotConvertStopsTheLoadAtItsKey) {
    ScratchDirectory scratch;
    CopyFixture("settings_period_price.ini", scratch.Path());
    // The fixture arrives under its own name, but InDirectory() looks for quorvel.ini.
    std::filesystem::rename(scratch / "settings_period_price.ini", scratch / "quorvel.ini");
    Settings s;
    // Neither the default nor in the file, so a field that still holds its number was never
    // assigned.
    s.DialPrice = 8;
    s.ExpUnitPrice = 9;
    try {
        LoadSettings(s, SettingsLocation::InDirectory(scratch.Path()));
        ADD_FAILURE() << "the load went through";
    } catch (const Failure& failure) {
        // The file format wants a comma, so a price with a point is refused instead of being
        // replaced by its default.
        EXPECT_STREQ(failure.what(), "'0.125' is not a valid floating point value");
    }
    // The fields before the prices have been assigned by now and stay so: a failed load does not
    // restore the old settings.
    EXPECT_EQ(s.ModemLogPath, "/data/modem.log");
    EXPECT_FALSE(s.ReduceSize);
    EXPECT_EQ(s.Token173, "ATDT*173*");
    EXPECT_EQ(s.EndCheapTimeM, "45");
    EXPECT_TRUE(s.CheapSaturday);
    EXPECT_FALSE(s.CheapSunday);
    EXPECT_EQ(s.Effect, 2);
    EXPECT_EQ(s.Effect173, 15);
    EXPECT_EQ(s.DialPrice, 8);
    EXPECT_EQ(s.ExpUnitPrice, 9);
}

TEST(SettingsFileTest, APriceTooLargeForItsFieldStopsTheLoadAndKeepsThatField) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    // 1E39 is an ordinary double but lies beyond the range of a Real48, which ends near 1.7E38.
    // The text converts, and the failure comes when it is stored in the field.
    WriteFileBytes(location.file, "[PRICES]\r\nDIALPRICE=2\r\n_173UNITP=1E39\r\n");
    Settings s;
    s.UnitPrice173 = Real48::FromExtended(7);
    try {
        LoadSettings(s, location);
        ADD_FAILURE() << "the load went through";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Floating point overflow");
    }
    EXPECT_EQ(s.DialPrice, 2);
    // Missing from the file, so the default was taken before the load reached the key that failed.
    EXPECT_EQ(s.DialPrice173, 1.5);
    EXPECT_EQ(s.UnitPrice173, Real48::FromExtended(7));
}

TEST(SettingsFileTest, TheFirstSaveCreatesTheDirectoryAndWritesTwentyKeysInOrder) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch / "a" / "quorvel");
    Settings s = SampleSettings();
    // One price small enough and one large enough to be written with an exponent.
    s.DialPrice = 0.00001;
    s.ExpUnitPrice = 123456789;
    SaveSettings(s, location);
    for (const std::filesystem::path& made : {scratch / "a", location.directory}) {
        struct stat status {};
        // The mask drops the file type and keeps the permission bits. Both new levels must be open
        // to the owner alone, not just the last one.
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
    }
    EXPECT_EQ(ReadFileBytes(location.file),
              std::string("[FILES]\r\nMODEMLOG=/home/u/modemlog.txt\r\n"
                          "TEMPFILE=/home/u/tempfile.txt\r\nREDUCESIZE=1\r\n") +
                  kLogTokensAndPeriods +
                  "[PRICES]\r\nDIALPRICE=1E-5\r\nEXPUNITPRICE=1,2345679E8\r\nUNITPRICE=0,16\r\n"
                  "_173DIALP=1,5\r\n_173UNITP=0,08\r\n");

    Settings loaded;
    LoadSettings(loaded, location);
    EXPECT_EQ(loaded.DialPrice, 0.00001);
    // The file has 1,2345679E8, eight digits of 123456789, so the last digits come back as 90.
    EXPECT_EQ(loaded.ExpUnitPrice, 123456790);
    EXPECT_EQ(loaded.UnitPrice173, s.UnitPrice173);
}

TEST(SettingsFileTest, ASaveKeepsUnknownLinesAndWritesBackWhatWasRead) {
    ScratchDirectory scratch;
    CopyFixture("settings_unknown_keys.ini", scratch.Path());
    std::filesystem::rename(scratch / "settings_unknown_keys.ini", scratch / "quorvel.ini");
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    // Replaced lines end in CR LF, while untouched ones, comments and unknown keys among them,
    // keep their bare LF. The two missing sections are added at the end.
    SaveSettings(SampleSettings(), location);
    EXPECT_EQ(ReadFileBytes(location.file),
              std::string("; written by hand\n[FILES]\nMODEMLOG=/home/u/modemlog.txt\r\n"
                          "EXTRA=kept\nTEMPFILE=/home/u/tempfile.txt\r\nREDUCESIZE=1\r\n\n"
                          "[WINDOW]\nFONT=Courier\n"
                          "[PRICES]\nDIALPRICE=0,125\r\n# a note\nEXPUNITPRICE=0,32\r\n"
                          "UNITPRICE=0,16\r\n_173DIALP=1,5\r\n_173UNITP=0,08\r\n") +
                  kLogTokensAndPeriods);

    // Any number other than 0 is loaded as true, and the save below writes it back as 1 and not as
    // the 2 that was read.
    WriteFileBytes(location.file, "[FILES]\r\nREDUCESIZE=2\r\n");
    Settings s;
    LoadSettings(s, location);
    s.DialingToken = "Dialing ";
    SaveSettings(s, location);
    const std::string saved = ReadFileBytes(location.file);
    EXPECT_NE(saved.find("\r\nREDUCESIZE=1\r\n"), std::string::npos);
    // The space reaches the file, but the next load trims it, so a token cannot keep a space at
    // its end.
    EXPECT_NE(saved.find("\r\nDIALING=Dialing \r\n"), std::string::npos);
    LoadSettings(s, location);
    EXPECT_EQ(s.DialingToken, "Dialing");
}

// Lets the first `allowed` renames of the settings file through and refuses the rest.
class RefusedRenames : public FileFaults {
public:
    // With 0 the first rename fails already; with 2 the third one does.
    explicit RefusedRenames(int allowed) : allowed_(allowed) {}
    int ErrorFor(FileOperation operation, const std::filesystem::path& path) const override {
        if (operation != FileOperation::Rename || path.filename() != "quorvel.ini") {
            return 0;
        }
        // Counts after comparing: for allowed = 2 the counter is 0, 1 and then 2, and the third
        // call gets EROFS. A result of 0 lets the operation go ahead.
        return renames_++ < allowed_ ? 0 : EROFS;
    }

private:
    int allowed_;
    // Mutable because ErrorFor() is const and still has to count.
    mutable int renames_ = 0;
};

// Expects the same message whatever step was refused. A save that goes through is recorded as a
// failure, and the test carries on.
void ExpectRefusedSave(const Settings& s, const SettingsLocation& location,
                       const FileFaults& faults) {
    try {
        SaveSettings(s, location, faults);
        ADD_FAILURE() << "the save went through";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Unable to write to quorvel.ini");
    }
}

TEST(SettingsFileTest, ARefusedWriteStopsTheSaveAndLeavesTheFileWhole) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    SaveSettings(SampleSettings(), location);
    const std::string old = ReadFileBytes(location.file);
    Settings changed = SampleSettings();
    changed.ModemLogPath = "/new/modemlog.txt";
    changed.TempFilePath = "/new/tempfile.txt";
    changed.DialingToken = "Wählen";
    {
        const RefusedWrites faults;
        // Refused before anything is renamed, so the old file is not touched.
        ExpectRefusedSave(changed, location, faults);
    }
    {
        const RefusedRenames faults(0);
        ExpectRefusedSave(changed, location, faults);
    }
    EXPECT_EQ(ReadFileBytes(location.file), old);
    {
        // Two renames bring the two new paths into the file; the third is refused, so the token
        // further down keeps its old text. The file is a mixture of both settings, but still one
        // that loads.
        const RefusedRenames faults(2);
        ExpectRefusedSave(changed, location, faults);
    }
    Settings s;
    LoadSettings(s, location);
    EXPECT_EQ(s.ModemLogPath, "/new/modemlog.txt");
    EXPECT_EQ(s.TempFilePath, "/new/tempfile.txt");
    EXPECT_EQ(s.DialingToken, "Dialing");
    // The settings file must be the single entry, so no refused save has left a temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);

    // A plain file in place of the parent makes creating the directory fail, with no fault
    // injected.
    WriteFileBytes(scratch / "blocker", "a file where the directory should be");
    ExpectRefusedSave(changed, SettingsLocation::InDirectory(scratch / "blocker" / "quorvel"),
                      NoFileFaults());
}

// Counts how often the settings file is opened for reading.
class CountedOpens : public FileFaults {
public:
    int ErrorFor(FileOperation operation, const std::filesystem::path& path) const override {
        if (operation == FileOperation::OpenRead && path.filename() == "quorvel.ini") {
            ++opens_;
        }
        // Counts without ever refusing, so the load runs as usual.
        return 0;
    }
    int Opens() const { return opens_; }

private:
    mutable int opens_ = 0;
};

TEST(SettingsFileTest, ALoadReadsTheFileOnceAndRefusesWhatIsNoSettingsFile) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    SaveSettings(SampleSettings(), location);
    CountedOpens opens;
    Settings s;
    LoadSettings(s, location, opens);
    // One opening serves all twenty keys, so they come from the same state of the file.
    EXPECT_EQ(opens.Opens(), 1);
    EXPECT_EQ(s.ModemLogPath, "/home/u/modemlog.txt");

    const auto expectRefusal = [&](const std::string& message) {
        try {
            LoadSettings(s, location);
            ADD_FAILURE() << "the load went through";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), message);
        }
    };
    std::string huge = ReadFileBytes(location.file);
    // Valid settings padded with spaces to one byte above the limit, so the size alone can be the
    // reason to refuse.
    huge.resize(kMaxProfileFileSize + 1, ' ');
    WriteFileBytes(location.file, huge);
    expectRefusal("The settings file quorvel.ini is larger than 1 MB and is not read");
    // mkfifo() fails when the name is taken, so the large file has to go first.
    std::filesystem::remove(location.file);
    ASSERT_EQ(::mkfifo(location.file.c_str(), 0666), 0);
    // Opening a FIFO for reading normally waits for a writer, and none comes here; a load that did
    // so would hang instead of failing.
    expectRefusal("The settings file quorvel.ini is a pipe or socket, not a file");
    // Nor is the FIFO replaced by a file.
    ExpectRefusedSave(SampleSettings(), location, NoFileFaults());
    EXPECT_TRUE(std::filesystem::is_fifo(location.file));
}

TEST(SettingsFileTest, HoldsSettingsWhenAnyOfItsSectionsIsThere) {
    ScratchDirectory scratch;
    const std::filesystem::path file = scratch / "some.ini";
    EXPECT_FALSE(HoldsSettings(file));
    // Case, spaces around or inside the brackets, a byte-order mark and a missing closing bracket
    // do not hide a section. A section in a comment, a key named FILES and [SUMMARY] alone do not
    // count.
    const std::pair<std::string, bool> cases[] = {
        {"[FILES]\r\n", true},
        {"\xEF\xBB\xBF[log tokens]\n", true},
        {"[SUMMARY]\r\nMONTHSTART=5\r\n  [ Periods ]\r\n", true},
        {"[PRICES\r\nDIALPRICE=0,1\r\n", true},
        {"", false},
        {"; [PRICES]\r\n[SUMMARY]\r\nFILES=1\r\n", false},
        {"03-05-1998 21:16:50.55 - Dialing.\r\n", false},
    };
    for (const auto& [content, holds] : cases) {
        SCOPED_TRACE(content);
        WriteFileBytes(file, content);
        EXPECT_EQ(HoldsSettings(file), holds);
    }
}

// Whatever ends its lines, and with a byte-order mark before the first section, the file is
// read and saved in place, not with a second section of the same name.
TEST(SettingsFileTest, LineEndsAndAByteOrderMarkDoNotHideASection) {
    const std::string kBom = "\xEF\xBB\xBF";
    for (const std::string& start : {std::string(), kBom}) {
        for (const std::string end : {"\r\n", "\n", "\r"}) {
            // Shows the length of the line end and the code of its first character: 213 is CR LF,
            // 110 LF and 113 CR.
            SCOPED_TRACE("mark " + std::to_string(start.size()) + " line end " +
                         std::to_string(end.size()) + std::to_string(end[0]));
            ScratchDirectory scratch;
            const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
            // Both values differ from their defaults, 0,125 and 1, so a section that was not
            // recognised shows at once.
            WriteFileBytes(location.file, start + "[PRICES]" + end + "DIALPRICE=2" + end +
                                              "[FILES]" + end + "REDUCESIZE=0" + end);
            Settings s;
            LoadSettings(s, location);
            EXPECT_EQ(s.DialPrice, 2.0);
            EXPECT_FALSE(s.ReduceSize);
            SaveSettings(s, location);
            const std::string saved = ReadFileBytes(location.file);
            EXPECT_EQ(saved.substr(0, start.size()), start);
            // The first and the last place agree unless a second [PRICES] was added.
            EXPECT_EQ(saved.find("[PRICES]"), saved.rfind("[PRICES]"));
            Settings again;
            LoadSettings(again, location);
            EXPECT_EQ(again.DialPrice, 2.0);
            EXPECT_FALSE(again.ReduceSize);
        }
    }
}

}  // namespace
}  // namespace quorvel
