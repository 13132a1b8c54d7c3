/*
 * Checks the month start and the budget, two values kept in the [SUMMARY] section of the same
 * quorvel.ini as the other settings. Loading is lenient: text that cannot be used gives day 1 or
 * no budget, without a failure. ParseBudget() is strict and throws on such text, and a save throws
 * when the file cannot be written. Saves must leave the rest of the file as it is.
 */
#include "settings/summary_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "tests/support/refused_writes.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using testing::ReadFileBytes;
using testing::RefusedWrites;
using testing::ScratchDirectory;
using testing::WriteFileBytes;

TEST(SummarySettingsTest, ReadsTheMonthStartAndFallsBackToTheFirstOnAnythingElse) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    // No file has been written yet, so this is the default day.
    EXPECT_EQ(LoadMonthStart(location), 1);
    // Days 1 to 28 are accepted, as every month has them; 29 is already too late and gives 1.
    // Spaces around the number do not matter.
    const std::vector<std::pair<std::string, int>> cases = {
        {"15", 15}, {" 28 ", 28}, {"1", 1}, {"0", 1}, {"29", 1}, {"-3", 1}, {"x", 1}, {"", 1}};
    for (const auto& [text, day] : cases) {
        WriteFileBytes(location.file, "[SUMMARY]\r\nMONTHSTART=" + text + "\r\n");
        EXPECT_EQ(LoadMonthStart(location), day) << text;
    }
}

TEST(SummarySettingsTest, WritesItsOwnSectionAndLeavesTheOthersAsTheyAre) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    const std::string prices = "[PRICES]\r\nDIALPRICE=0,125\r\n";
    WriteFileBytes(location.file, prices);
    SaveMonthStart(12, location);
    // The second save has to replace the line of the first, not add another MONTHSTART below it.
    SaveMonthStart(21, location);
    EXPECT_EQ(ReadFileBytes(location.file), prices + "[SUMMARY]\r\nMONTHSTART=21\r\n");
    EXPECT_EQ(LoadMonthStart(location), 21);
}

TEST(SummarySettingsTest, AFirstSaveMakesThePrivateSettingsFolder) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch / "quorvel");
    SaveMonthStart(7, location);
    // owner_all is mode 0700, so group and others have no access.
    EXPECT_EQ(std::filesystem::status(location.directory).permissions(),
              std::filesystem::perms::owner_all);
    EXPECT_EQ(LoadMonthStart(location), 7);
}

TEST(SummarySettingsTest, ARefusedWriteFailsAndKeepsTheFile) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    SaveMonthStart(5, location);
    const std::string old = ReadFileBytes(location.file);
    const RefusedWrites faults;
    try {
        SaveMonthStart(9, location, faults);
        ADD_FAILURE() << "the save went through";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), "Unable to write to quorvel.ini");
    }
    // Still day 5, with the same bytes as before the attempt.
    EXPECT_EQ(ReadFileBytes(location.file), old);
}

TEST(SummarySettingsTest, ReadsTheBudgetInTheSettingsNumberFormatOrNone) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    EXPECT_EQ(LoadBudget(location), std::nullopt);
    // The comma is the decimal sign, so "12.5" is no number. A budget must be above zero, and
    // 1E5000 is far too large for a double; these give no budget.
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"100", 100.0},       {"12,5", 12.5},         {" 0,01 ", 0.01},
        {"", std::nullopt},   {"12.5", std::nullopt}, {"0", std::nullopt},
        {"-5", std::nullopt}, {"x", std::nullopt},    {"1E5000", std::nullopt}};
    for (const auto& [text, budget] : cases) {
        WriteFileBytes(location.file, "[SUMMARY]\r\nBUDGET=" + text + "\r\n");
        EXPECT_EQ(LoadBudget(location), budget) << text;
    }
}

TEST(SummarySettingsTest, ABudgetTextThatIsNoAmountAboveZeroIsRefused) {
    // Blank text is a valid way to say that there is no budget, so it does not throw.
    EXPECT_EQ(ParseBudget("  "), std::nullopt);
    EXPECT_EQ(ParseBudget("99,95"), 99.95);
    // Loading these from the file would quietly give no budget; here they throw.
    for (const std::string text : {"0", "-1", "0,0", "ten", "1.5"}) {
        EXPECT_THROW(ParseBudget(text), Failure) << text;
    }
}

TEST(SummarySettingsTest, TheBudgetGoesBesideTheMonthStartAndEmptyMeansNone) {
    ScratchDirectory scratch;
    const SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    SaveMonthStart(15, location);
    SaveBudget(12.5, location);
    EXPECT_EQ(ReadFileBytes(location.file), "[SUMMARY]\r\nMONTHSTART=15\r\nBUDGET=12,5\r\n");
    EXPECT_EQ(LoadBudget(location), 12.5);
    // The key stays with an empty value instead of being removed, and an empty value loads as no
    // budget.
    SaveBudget(std::nullopt, location);
    EXPECT_EQ(ReadFileBytes(location.file), "[SUMMARY]\r\nMONTHSTART=15\r\nBUDGET=\r\n");
    EXPECT_EQ(LoadBudget(location), std::nullopt);
    EXPECT_THROW(SaveBudget(1.0, location, RefusedWrites()), Failure);
}

}  // namespace
}  // namespace quorvel
