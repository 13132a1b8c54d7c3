/*
 * Uses the headless window and its full date lists as the reference: the same input goes to them
 * and to the compact date lists or the report window, and the answers must match. For a first
 * show, both windows' results are brought into one text form before they are compared. The later
 * tests have no reference window for the progress line or kept lines and state the expected bytes
 * themselves, with output and error text caught in two string streams. The last test compares two
 * report windows with each other, one given repeated lines in a single call and one given them
 * singly.
 */
#include "cli/report_window.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/read_log.h"
#include "report/first_show.h"
#include "settings/settings_file.h"
#include "tests/support/headless_window.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using Texts = std::vector<std::string>;

// Every position the date lists' filling and the first show may read or select.
Texts PositionsSeen(const DateList& list) {
    // On an empty list this asks for positions -1, 0, -1 and 0, all out of range, so what a list
    // answers outside its entries is compared too. With one entry, 0 and count - 1 are the same
    // position.
    const int count = list.Count();
    return {list.Text(-1), list.Text(0), list.Text(count - 1), list.Text(count)};
}

TEST(CompactDateListTest, AnswersLikeTheFullListAtTheEndsAndForTheSelection) {
    // Besides growing lengths, these hold a first entry that comes back at the end and empty texts
    // at both ends, so an entry cannot be told from a missing one by its text alone.
    const std::vector<Texts> sequences = {
        {},
        {"01-05-1998"},
        {"01-05-1998", "01-06-1998"},
        {"01-05-1998", "01-06-1998", "01-05-1998"},
        {"", "01-06-1998", ""},
        {"first", "second", "third", "fourth", "last"},
    };
    for (const Texts& entries : sequences) {
        SCOPED_TRACE(::testing::PrintToString(entries));
        HeadlessDateList full;
        CompactDateList compact;
        // Both lists are filled, selected in and cleared before the real entries, so anything left
        // over from an earlier filling would show up in the comparisons below. The casts give the
        // braced list one element type.
        for (DateList* list : {static_cast<DateList*>(&full), static_cast<DateList*>(&compact)}) {
            list->Append("old");
            list->Append("older");
            list->Select(1);
            list->Clear();
        }
        EXPECT_EQ(compact.SelectedPosition(), -1);
        for (const std::string& entry : entries) {
            // Comparing before each append covers every intermediate length, and each entry is
            // read once while it is the last one. The comparison after the loop covers the
            // complete list and is the only one for the empty sequence.
            EXPECT_EQ(PositionsSeen(compact), PositionsSeen(full));
            full.Append(entry);
            compact.Append(entry);
            EXPECT_EQ(compact.Count(), full.Count());
            EXPECT_EQ(compact.SelectedPosition(), full.SelectedPosition());
        }
        EXPECT_EQ(PositionsSeen(compact), PositionsSeen(full));
        // For five entries this selects -1, 0, 4 and 5. The order matters: the position past the
        // end is tried while the last entry is selected, so both lists must treat that selection
        // alike. Positions in the middle are left out.
        for (const int position : {-1, 0, full.Count() - 1, full.Count()}) {
            full.Select(position);
            compact.Select(position);
            EXPECT_EQ(compact.SelectedPosition(), full.SelectedPosition()) << position;
            EXPECT_EQ(compact.SelectedText(), full.SelectedText()) << position;
        }
    }
}

TEST(CompactDateListTest, FillsFromALogLikeTheFullList) {
    const std::string dated = " 10:00:50.55 - Modem type: Standard Modem\r\n";
    // In turn: no lines at all, a single date, a date that repeats at once and returns after
    // another one, and a first line that carries no date.
    const std::string logs[] = {
        "",
        "01-05-1998" + dated,
        "01-05-1998" + dated + "01-05-1998" + dated + "01-06-1998" + dated + "01-05-1998" + dated,
        "Modem log of the second line\r\n01-05-1998" + dated + "01-07-1998" + dated,
    };
    for (const std::string& log : logs) {
        SCOPED_TRACE(log);
        const testing::ScratchDirectory scratch;
        HeadlessWindow window;
        window.MutableSettings().ModemLogPath = (scratch / "modemlog.txt").string();
        testing::WriteFileBytes(window.CurrentSettings().ModemLogPath, log);
        TReadLog readLog(window);
        // One reader fills both pairs from the same file, so a difference can come only from how
        // the lists keep what they are given.
        readLog.FillDateLists(window.FromList(), window.ToList());
        CompactDateList from;
        CompactDateList to;
        readLog.FillDateLists(from, to);

        for (const auto& [compact, full] :
             {std::pair<const DateList&, const DateList&>{from, window.FromList()},
              {to, window.ToList()}}) {
            EXPECT_EQ(compact.Count(), full.Count());
            EXPECT_EQ(PositionsSeen(compact), PositionsSeen(full));
            EXPECT_EQ(compact.SelectedPosition(), full.SelectedPosition());
            EXPECT_EQ(compact.SelectedText(), full.SelectedText());
        }
    }
}

// What the report command prints of a first show, from the window that keeps everything.
struct Printed {
    std::string out;
    std::string err;
    Texts totals;
    bool showedMessage = false;

    // Totals and the message flag take part in the comparison although the printed form leaves
    // them out. When a failure shows two equal texts, the difference is in one of those two.
    friend bool operator==(const Printed&, const Printed&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Printed& p) {
        return os << "--- out\n" << p.out << "--- err\n" << p.err;
    }
};

// A template, because the headless window and the report window are both passed here; all it needs
// is TotalText.
Texts TotalsOf(const auto& window) {
    return {window.TotalText(TotalField::DialPrice), window.TotalText(TotalField::MinutesPrice),
            window.TotalText(TotalField::Total)};
}

class ReportWindowTest : public ::testing::Test {
protected:
    // The qualified name is needed because this method hides the free function of the same name.
    // The overrides come after the load, since values set earlier could be replaced by those from
    // the file.
    void LoadSettings(Settings& settings) const {
        quorvel::LoadSettings(settings, SettingsLocation::InDirectory(scratch.Path()));
        settings.ReduceSize = false;
        if (!tempFile.empty()) {
            settings.TempFilePath = tempFile;
        }
    }

    // Builds the expected text by hand: a newline after each line the window holds, and "Error: "
    // before each message. This must stay in step with the format that the report window prints.
    Printed RunWithFullWindow(bool extended) const {
        HeadlessWindow window;
        window.SetExtInfoChecked(extended);
        RunFirstShow(window, [&] { LoadSettings(window.MutableSettings()); });
        Printed printed{"", "", TotalsOf(window), !window.Messages().empty()};
        for (const std::string& line : window.Lines()) {
            printed.out += line + "\n";
        }
        for (const ShownMessage& message : window.Messages()) {
            printed.err += "Error: " + message.text + "\n";
        }
        return printed;
    }

    Printed RunWithReportWindow(bool extended, ReportLines lines) const {
        std::ostringstream out;
        std::ostringstream err;
        ReportWindow window(RegionalSettings::Neutral(), out, err, lines);
        window.SetExtInfoChecked(extended);
        RunFirstShow(window, [&] { LoadSettings(window.MutableSettings()); });
        // In Keep mode the lines reach the stream only here, so the stream is read afterwards. In
        // Stream mode they are already out and this call must add nothing, or the comparison with
        // the full window fails.
        window.PrintKeptLines();
        return {out.str(), err.str(), TotalsOf(window), window.ShowedMessage()};
    }

    testing::ScratchDirectory scratch;
    // Empty leaves the temporary path as the settings file gives it; the test sets this before
    // each case's runs.
    std::string tempFile;
};

TEST_F(ReportWindowTest, PrintsWhatTheFullWindowWouldShow) {
    testing::CopyFixture("quorvel.ini", scratch.Path());
    const std::string calls =
        testing::ReadFileBytes(testing::CopyFixture("modemlog.txt", scratch.Path()));
    struct Case {
        std::string name;
        std::string log;  // none when empty
        std::string tempFile;
    };
    const Case cases[] = {
        {"calls", calls, ""},
        // Unreadable dates and times give error lines among the call lines.
        {"error lines",
         "garbage line here\r\n" + calls +
             "03-0x-1998 2a:16:20.10 - Dialing.\r\n03-07-1998 01:ab:00.00 - Hanging up.\r\n",
         ""},
        {"missing log", "", ""},
        {"temporary file that cannot be made", calls, (scratch / "missing" / "temp.txt").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing first makes the missing-log case real, as the previous case left its file
        // behind. The file is written once per case and then read by six runs, three for each
        // value of extended, so a run that changed it would spoil the later comparisons.
        std::filesystem::remove(scratch / "modemlog.txt");
        if (!c.log.empty()) {
            testing::WriteFileBytes(scratch / "modemlog.txt", c.log);
        }
        tempFile = c.tempFile;
        for (const bool extended : {false, true}) {
            SCOPED_TRACE(extended ? "extended" : "plain");
            const Printed expected = RunWithFullWindow(extended);
            // Two empty results would compare equal, so the reference must have printed something
            // for the case to prove anything.
            EXPECT_NE(expected.out + expected.err, "");
            EXPECT_EQ(RunWithReportWindow(extended, ReportLines::Stream), expected);
            EXPECT_EQ(RunWithReportWindow(extended, ReportLines::Keep), expected);
        }
    }
}

// The progress line is rewritten in place and taken away before a message, and before each
// line where the lines show on the same terminal, so that nothing runs into it.
TEST(ReportWindowProgressTest, OnATerminalOneLineShowsAndGoesBeforeOtherOutput) {
    // The 27 blanks cover the 23 characters of "Reading the modem log: " and four for the
    // percentage. The number is padded to three places, so each rewrite fully covers the one
    // before.
    const std::string clear = "\r" + std::string(27, ' ') + "\r";
    const std::string shown25 = "\rReading the modem log:  25%";
    const std::string shown50 = "\rReading the modem log:  50%";
    const std::string shown75 = "\rReading the modem log:  75%";
    const std::string shown100 = "\rReading the modem log: 100%";
    // On a shared terminal "first" takes the line away and "second" finds nothing to clear, hence
    // one clear between 50% and 75%. On its own terminal the lines leave it alone and only the
    // error clears it. In both, the end of the run clears 100% and "last" adds nothing.
    const std::pair<ReportProgress, std::string> cases[] = {
        {ReportProgress::SharedTerminal,
         shown25 + shown50 + clear + shown75 + clear + "Error: broken\n" + shown100 + clear},
        {ReportProgress::OwnTerminal,
         shown25 + shown50 + shown75 + clear + "Error: broken\n" + shown100 + clear},
    };
    for (const auto& [where, expected] : cases) {
        std::ostringstream out;
        std::ostringstream err;
        ReportWindow window(RegionalSettings::Neutral(), out, err, ReportLines::Stream);
        // With both durations at zero each step shows at once, so the expected text does not
        // depend on how fast the test runs.
        window.ShowProgressOn(
            where, ProgressTiming{std::chrono::milliseconds(0), std::chrono::milliseconds(0)});

        window.SetHourglass(true);
        window.ShowProgress(1, 4);
        window.ShowProgress(2, 4);
        window.AppendLine("first");
        window.AppendLine("second");
        window.ShowProgress(3, 4);
        window.ShowError("broken");
        window.ShowProgress(4, 4);
        window.SetHourglass(false);
        window.AppendLine("last");

        EXPECT_EQ(out.str(), "first\nsecond\nlast\n");
        EXPECT_EQ(err.str(), expected);
    }
}

// A sink that writes each call out at once, as the CSV and JSON writers do.
class WritingSink : public CallRecordSink {
public:
    explicit WritingSink(std::ostream& out) : out_(out) {}
    void AddCountedLine(const CountedLine&) override { out_ << "dial\n"; }
    void AddPricedCall(const PricedCall&) override { out_ << "call\n"; }

private:
    std::ostream& out_;
};

TEST(ReportWindowProgressTest, TheProgressLineGoesBeforeARecordThatASinkWritesOut) {
    std::ostringstream out;
    std::ostringstream err;
    // Discard keeps the appended line out of the stream, so "call" from the sink is all that may
    // appear there. One clear is expected in total: once the line is gone, neither the discarded
    // line nor the end of the run writes another.
    ReportWindow window(RegionalSettings::Neutral(), out, err, ReportLines::Discard);
    WritingSink sink(out);
    window.SetRecordSink(&sink);
    window.ShowProgressOn(
        ReportProgress::SharedTerminal,
        ProgressTiming{std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    window.SetHourglass(true);
    window.ShowProgress(1, 2);
    window.AddPricedCall(PricedCall{});
    window.AppendLine("not shown");
    window.SetHourglass(false);
    EXPECT_EQ(out.str(), "call\n");
    EXPECT_EQ(err.str(), "\rReading the modem log:  50%\r" + std::string(27, ' ') + "\r");
}

// A read that a signal stops before the run's end (the date lists' read has no end of run
// that takes the line away) leaves the terminal clean once the window goes.
TEST(ReportWindowProgressTest, AWindowThatGoesTakesItsProgressLineAlong) {
    std::ostringstream out;
    std::ostringstream err;
    {
        // The inner scope ends the window's life before the error text is read. Both streams are
        // declared outside it because the window still writes while it is being destroyed.
        ReportWindow window(RegionalSettings::Neutral(), out, err, ReportLines::Stream);
        window.ShowProgressOn(
            ReportProgress::OwnTerminal,
            ProgressTiming{std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
        window.ShowProgress(1, 4);
    }
    EXPECT_EQ(err.str(), "\rReading the modem log:  25%\r" + std::string(27, ' ') + "\r");
}

TEST(ReportWindowProgressTest, ElsewhereNoProgressIsWritten) {
    std::ostringstream out;
    std::ostringstream err;
    ReportWindow window(RegionalSettings::Neutral(), out, err, ReportLines::Stream);
    window.ShowProgressOn(ReportProgress::Hidden, ProgressTiming{std::chrono::milliseconds(0),
                                                                 std::chrono::milliseconds(0)});
    window.SetHourglass(true);
    window.ShowProgress(1, 2);
    window.AppendLine("line");
    window.SetHourglass(false);
    EXPECT_EQ(out.str(), "line\n");
    EXPECT_EQ(err.str(), "");
}

TEST(ReportWindowLinesTest, KeptLinesWaitForPrintingAndAClearDropsThem) {
    std::ostringstream out;
    std::ostringstream err;
    ReportWindow window(RegionalSettings::Neutral(), out, err, ReportLines::Keep);
    window.AppendLine("dropped");
    window.ClearLines();
    window.AppendLine("");
    window.AppendLine("kept");
    EXPECT_EQ(out.str(), "");
    window.PrintKeptLines();
    // The second call must print nothing: kept lines are given out once. The empty line counts as
    // a line, which is the leading newline in the expected text.
    window.PrintKeptLines();
    EXPECT_EQ(out.str(), "\nkept\n");
    EXPECT_EQ(err.str(), "");
}

// The statistics report clears the lines that a huge log's analysis writes: until then they
// must not fill the memory.
TEST(ReportWindowLinesTest, ManyKeptLinesWaitOutsideTheMemory) {
    constexpr std::size_t kLines = 400000;
    const std::string line(40, 'x');
    std::ostringstream out;
    std::ostringstream err;
    ReportWindow window(RegionalSettings::Neutral(), out, err, ReportLines::Keep);
    // Taken after the window is built, so only what the appends add is counted. The lines hold
    // 400000 * 40 = 16,000,000 bytes and growth must stay under a quarter of that, 4,000,000. It
    // is measured before printing, which puts the whole text into the string stream.
    const std::size_t before = ::mallinfo2().uordblks;
    for (std::size_t i = 0; i < kLines; ++i) {
        window.AppendLine(line);
    }
    const std::size_t growth = ::mallinfo2().uordblks - before;
    EXPECT_LT(growth, kLines * line.size() / 4);
    window.PrintKeptLines();
    EXPECT_EQ(out.str().size(), kLines * (line.size() + 1));
    EXPECT_EQ(out.str().substr(0, line.size() + 1), line + "\n");
    // A line kept after the printing and then cleared must leave the output at its 400000 * 41
    // bytes, so clearing neither brings back printed lines nor lets the new one through.
    window.AppendLine(line);
    window.ClearLines();
    window.PrintKeptLines();
    EXPECT_EQ(out.str().size(), kLines * (line.size() + 1));
    EXPECT_EQ(err.str(), "");
}

// Repeated lines come out as the same lines appended one by one would, in every mode, in
// counts around the block they are written in and past what is kept in memory.
TEST(ReportWindowLinesTest, RepeatedLinesAreTheLinesAppendedOneByOne) {
    const std::string_view lines[] = {"Error while reading date [          ] : broken", ""};
    for (const ReportLines mode : {ReportLines::Stream, ReportLines::Keep, ReportLines::Discard}) {
        // A repeat is the pair of lines, about 48 bytes with both newlines, so 22000 repeats make
        // roughly 1 MB and 50001 roughly 2.4 MB. Zero repeats must leave "before" and "after" next
        // to each other.
        for (const std::uint64_t times : {0ull, 1ull, 2ull, 22000ull, 50001ull}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + ", " + std::to_string(times));
            std::ostringstream out;
            std::ostringstream err;
            ReportWindow window(RegionalSettings::Neutral(), out, err, mode);
            std::ostringstream expectedOut;
            std::ostringstream expectedErr;
            ReportWindow expected(RegionalSettings::Neutral(), expectedOut, expectedErr, mode);
            for (ReportWindow* each : {&window, &expected}) {
                each->AppendLine("before");
            }
            window.AppendRepeatedLines(lines, times);
            for (std::uint64_t i = 0; i < times; ++i) {
                expected.AppendLine(lines[0]);
                expected.AppendLine(lines[1]);
            }
            for (ReportWindow* each : {&window, &expected}) {
                each->AppendLine("after");
                each->PrintKeptLines();
            }
            // Compared as a plain truth value so that a mismatch does not print megabytes of text.
            // In Discard mode both sides must simply agree.
            EXPECT_TRUE(out.str() == expectedOut.str());
            EXPECT_EQ(err.str(), "");
        }
    }
}

}  // namespace
}  // namespace quorvel
