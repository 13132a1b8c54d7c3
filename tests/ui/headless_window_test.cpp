#include "tests/support/headless_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(HeadlessDateListTest, GivesTheEmptyTextAndNoSelectionOutsideItsEntries) {
    HeadlessDateList list;
    EXPECT_EQ(list.Text(-1), "");
    EXPECT_EQ(list.Text(0), "");
    // Position 0 does not exist yet, and it must not become selected by later appends.
    list.Select(0);
    EXPECT_EQ(list.SelectedPosition(), -1);
    EXPECT_EQ(list.SelectedText(), "");

    list.Append("01-02-1998");
    list.Append("01-03-1998");
    EXPECT_EQ(list.SelectedPosition(), -1);  // appending selects nothing
    list.Select(1);
    list.Append("01-04-1998");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.SelectedText(), "01-03-1998");
    EXPECT_EQ(list.Text(3), "");

    // With three entries the last position is 2, so this drops the selection at 1 instead of
    // keeping it.
    list.Select(3);
    EXPECT_EQ(list.SelectedPosition(), -1);
    list.Select(0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SelectedPosition(), -1);
    EXPECT_EQ(list.SelectedText(), "");
}

TEST(HeadlessWindowTest, KeepsWhatTheWindowWouldShow) {
    HeadlessWindow window;
    window.AppendLine("first");
    window.ClearLines();
    // An empty text is still a line of its own.
    window.AppendLine("");
    window.AppendLine("second");
    EXPECT_EQ(window.Lines(), (std::vector<std::string>{"", "second"}));

    window.SetTotalText(TotalField::MinutesPrice, "1,50");
    EXPECT_EQ(window.TotalText(TotalField::MinutesPrice), "1,50");
    EXPECT_EQ(window.TotalText(TotalField::DialPrice), "");

    window.SetHourglass(true);
    EXPECT_TRUE(window.IsHourglassOn());
    window.SetHourglass(false);
    EXPECT_FALSE(window.IsHourglassOn());
    // Switching on and switching off each count, so the total is 2.
    EXPECT_EQ(window.HourglassSwitches(), 2);

    window.ShowError("Tempfile error: x");
    window.ShowError("Cannot find the log", kHelpMissingLog);
    window.ReportFailure("Floating point overflow");
    using Kind = ShownMessage::Kind;
    // Only the error given a help topic has its last member true, and ReportFailure adds the
    // closing full stop.
    EXPECT_EQ(window.Messages(),
              (std::vector<ShownMessage>{
                  {Kind::Error, "Error", "Tempfile error: x", kNoHelp, false},
                  {Kind::Error, "Error", "Cannot find the log", kHelpMissingLog, true},
                  {Kind::DefaultReport, "Quorvel", "Floating point overflow.", kNoHelp, false},
              }));
}

}  // namespace
}  // namespace quorvel
