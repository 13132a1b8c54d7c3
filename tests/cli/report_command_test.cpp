/*
 * Runs the report command inside the test process and compares its output, error output and exit
 * status, bundled as an Outcome, with whole expected texts. The fixture gives a test its own
 * scratch copies of the settings and the log and a clock fixed on one day, so a test may let the
 * run rewrite its log. WithFixtures builds the arguments, Run carries them out, and the files left
 * on disk are then checked by bytes or names. Tests that need their own streams or planned faults
 * call RunReportCommand directly.
 */
#include "cli/report_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "tests/cli/report_outcome.h"
#include "tests/support/ended_process.h"
#include "tests/support/planned_faults.h"
#include "tests/support/planned_interruption.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_environment.h"

namespace quorvel {
namespace {

using Args = std::vector<std::string>;
using testing::Outcome;

// Without amounts the labels stand bare, with no space after the colon. Runs that fail before they
// have totals are expected to print this.
constexpr std::string_view kEmptyTotals = "Dialprice:\nMinutes price:\nTotal:\n";
// The figure 5,58 appears in a call line and here for different reasons. A call line adds the
// start price to the minutes: 1,50 + 0,10 = 1,60 and 4,08 + 1,50 = 5,58. The minutes total adds
// the minutes alone, 1,50 + 4,08. The dial price is three dials at 0,10 plus the 1,50 of the *173*
// call.
constexpr std::string_view kTotals =
    "Dialprice: 1,80 (3 dials)\nMinutes price: 5,58 (2 connects)\nTotal: 7,38\n";
// A line carries the date on which the call connected, so the call that hung up on 03-07 at 00:40
// is listed under 03-06.
constexpr std::string_view kCallLines =
    "03-05-1998 : 21:17-21:26 = 1,60\n03-06-1998 : 23:50-00:40 = 5,58\n";
// The space before the line break belongs to the message, and the tests compare the whole text.
constexpr std::string_view kMissingLog =
    "Error: The modemlog was not found. Please ensure that the path and filename is valid. \n";
// A refused command line must give exactly this text after its problem line, while the help only
// has to begin with it. A change to the options has to be repeated here.
constexpr std::string_view kUsage =
    "Usage: quorvel-report [--settings FILE] [--log FILE] [--temp FILE]\n"
    "                      [--from DATE] [--to DATE] [--extended] [--statistics]\n"
    "                      [--keep-log] [--format text|csv|json]\n"
    "                      [--summary month|weekday|hour [--month-start DAY]\n"
    "                       [--budget AMOUNT]] [--top N] [--compare FILE...]\n"
    "       quorvel-report -h|--help|--version\n";

// The token lines of the fixture log, which is all a reduction keeps.
constexpr std::string_view kReducedLog =
    "03-05-1998 21:16:50.55 - Dialing.\r\n"
    "03-05-1998 21:17:12.01 - Connection established at 28800bps.\r\n"
    "03-05-1998 21:26:40.00 - Hanging up the modem.\r\n"
    "03-06-1998 10:00:01.00 - Dialing.\r\n"
    "03-06-1998 10:00:30.05 - Hanging up the modem.\r\n"
    "03-06-1998 23:50:00.00 - Dialing.\r\n"
    "03-06-1998 23:50:00.02 - Send: ATDT*###*(##)######\r\n"
    "03-06-1998 23:50:20.00 - Connection established at 28800bps.\r\n"
    "03-07-1998 00:40:00.00 - Hanging up the modem.\r\n";

// Lists one level only and returns bare names, sorted by the set. Names that begin with a dot are
// included, which the leftover checks depend on. A missing directory makes the iterator throw.
std::set<std::string> NamesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text += part;
    }
    return text;
}

class ReportCommandTest : public ::testing::Test {
protected:
    // Neutral regional settings fix the decimal comma and the English day names that the expected
    // texts contain, whatever the machine's locale.
    Outcome Run(const Args& args) {
        return testing::RunInProcess(args, RegionalSettings::Neutral(), clock);
    }

    // The fixture's settings and a scratch copy of its log, with the given options after them.
    Args WithFixtures(const Args& options) const {
        // The options go last because a later --log or --settings replaces the one given here. The
        // failure cases use this to swap a single file and keep the rest.
        Args args = {"--settings", settings.string(), "--log",
                     log.string(), "--temp",          (scratch / "tempfile.txt").string()};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    // Members are initialised in the order of declaration: the two copies need the directory, and
    // originalLog needs the copied log. Reordering them would read paths that do not exist yet.
    testing::ScratchDirectory scratch;
    std::filesystem::path settings = testing::CopyFixture("quorvel.ini", scratch.Path());
    std::filesystem::path log = testing::CopyFixture("modemlog.txt", scratch.Path());
    std::string originalLog = testing::ReadFileBytes(log);
    // The statistics print the current date in their heading, so this day must match the 05/17/24
    // in the expected reports.
    FixedClock clock{EncodeDate(2024, 5, 17)};
};

// Without --keep-log a run that succeeds also rewrites the log, so the report has to come from the
// full log and the file must afterwards hold the token lines alone.
TEST_F(ReportCommandTest, PrintsTheCallLinesAndTotalsAndReducesTheLog) {
    EXPECT_EQ(Run(WithFixtures({})), (Outcome{Concat({kCallLines, kTotals}), "", 0}));
    EXPECT_EQ(testing::ReadFileBytes(log), kReducedLog);
}

TEST_F(ReportCommandTest, KeepLogLeavesTheLogAndNothingWritesTheSettings) {
    const std::string settingsBefore = testing::ReadFileBytes(settings);
    EXPECT_EQ(Run(WithFixtures({"--keep-log"})), (Outcome{Concat({kCallLines, kTotals}), "", 0}));
    EXPECT_EQ(testing::ReadFileBytes(log), originalLog);
    EXPECT_EQ(testing::ReadFileBytes(settings), settingsBefore);
}

// The heading gives the day on which the call ended, the line below it the day on which it
// connected; the call over midnight shows both, Saturday the 7th and 03-06. Durations are
// hours'minutes and count the first and the last minute, so 21:17-21:26 is 0'10".
TEST_F(ReportCommandTest, ExtendedInformationDescribesEveryCall) {
    const std::string lines =
        "Thursday, March 5, 1998:\n"
        "0'10\" cheap time:\n"
        "03-05-1998 : 21:17-21:26 = 1,60\n"
        "\n"
        "Saturday, March 7, 1998:\n"
        "0'51\" cheap time *173* used:\n"
        "03-06-1998 : 23:50-00:40 = 5,58\n"
        "\n";
    EXPECT_EQ(Run(WithFixtures({"--extended", "--keep-log"})),
              (Outcome{Concat({lines, kTotals}), "", 0}));
}

// The averages divide by dials, not by connected calls: 7,38 / 3 = 2,46, and seven times that is
// 17,22. The weekday lines count dials as well, so the dial on Friday that never connected makes
// that day 2 of 3, or 66,67%.
TEST_F(ReportCommandTest, StatisticsReplaceTheCallLines) {
    const std::string report =
        "Statistics - Zerrow Quorvel v2.5 - 05/17/24\n"
        "------------------------------------------\n"
        "From 03-05-1998 to 03-07-1998\n"
        "\n"
        "2 connects out of 3 dials gives a connection rate of 66,67%\n"
        "\n"
        "Total dialling time...: 1'1\"\n"
        "Cheap time............: 1'1\"\n"
        "% expensive time......: 0%\n"
        "Price tip: You have a good moral...\n"
        "\n"
        "Calls on mondays......: 0 (0%)\n"
        "Calls on tuesdays.....: 0 (0%)\n"
        "Calls on wednesdays...: 0 (0%)\n"
        "Calls on thursdays....: 1 (33,33%)\n"
        "Calls on fridays......: 2 (66,67%)\n"
        "Calls on saturdays....: 0 (0%)\n"
        "Calls on sundays......: 0 (0%)\n"
        "\n"
        "Avg. cost pr. session.: 2,46\n"
        "Avg. cost pr. week....: 17,22\n";
    EXPECT_EQ(Run(WithFixtures({"--statistics", "--keep-log"})),
              (Outcome{Concat({report, kTotals}), "", 0}));
}

// Both ends of the range are inclusive. The day has two dials, one of them connected, so the dial
// price is 2 x 0,10 + 1,50 = 1,70 and the session average 5,78 / 2 = 2,89.
TEST_F(ReportCommandTest, FromAndToChooseTheRangeAndNameItInTheStatistics) {
    const std::string totals =
        "Dialprice: 1,70 (2 dials)\nMinutes price: 4,08 (1 connects)\nTotal: 5,78\n";
    // The call connected on the last day and hung up after it still counts.
    EXPECT_EQ(Run(WithFixtures({"--from", "03-06-1998", "--to", "03-06-1998", "--keep-log"})),
              (Outcome{Concat({"03-06-1998 : 23:50-00:40 = 5,58\n", totals}), "", 0}));

    const std::string report =
        "Statistics - Zerrow Quorvel v2.5 - 05/17/24\n"
        "------------------------------------------\n"
        "From 03-06-1998 to 03-06-1998\n"
        "\n"
        "1 connects out of 2 dials gives a connection rate of 50%\n"
        "\n"
        "Total dialling time...: 0'51\"\n"
        "Cheap time............: 0'51\"\n"
        "% expensive time......: 0%\n"
        "Price tip: You have a good moral...\n"
        "\n"
        "Calls on mondays......: 0 (0%)\n"
        "Calls on tuesdays.....: 0 (0%)\n"
        "Calls on wednesdays...: 0 (0%)\n"
        "Calls on thursdays....: 0 (0%)\n"
        "Calls on fridays......: 2 (100%)\n"
        "Calls on saturdays....: 0 (0%)\n"
        "Calls on sundays......: 0 (0%)\n"
        "\n"
        "Avg. cost pr. session.: 2,89\n"
        "Avg. cost pr. week....: 20,23\n";
    EXPECT_EQ(Run(WithFixtures(
                  {"--from", "03-06-1998", "--to", "03-06-1998", "--statistics", "--keep-log"})),
              (Outcome{Concat({report, totals}), "", 0}));
}

// Each case ends with status 1 and still prints the bare totals on the normal output. The bad
// price is written with a point, which the neutral settings refuse because their decimal sign is
// the comma.
TEST_F(ReportCommandTest, MessageBoxesGoToTheErrorOutput) {
    const std::string missing = (scratch / "missing.txt").string();
    const std::string badPrice = testing::CopyFixture("bad-price.ini", scratch.Path()).string();
    const std::string badPeriod = testing::CopyFixture("bad-period.ini", scratch.Path()).string();
    struct Case {
        Args args;
        Outcome expected;
    };
    const Case cases[] = {
        {WithFixtures({"--log", missing}),
         {std::string(kEmptyTotals), std::string(kMissingLog), 1}},
        {WithFixtures({"--log", missing, "--statistics"}),
         {std::string(kEmptyTotals),
          Concat({kMissingLog,
                  "Error: An error occured when opening statistics: Invalid floating point "
                  "operation\n"}),
          1}},
        // The load stops at the price: no analyser, so no statistics either.
        {WithFixtures({"--settings", badPrice, "--statistics"}),
         {std::string(kEmptyTotals), "Error: '0.125' is not a valid floating point value.\n", 1}},
        // Init fails after the analyser was made: the first show did not complete.
        {WithFixtures({"--settings", badPeriod, "--statistics"}),
         {std::string(kEmptyTotals), "Error: '7a' is not a valid integer value.\n", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(Run(c.args), c.expected);
    }
    // The two cases with bad settings name the real log and do not pass --keep-log, so this shows
    // that a failed load leaves the log unreduced.
    EXPECT_EQ(testing::ReadFileBytes(log), originalLog);
}

TEST_F(ReportCommandTest, SettingsComeFromTheSettingsDirectoryByDefault) {
    const std::filesystem::path directory = scratch / "config" / "quorvel";
    std::filesystem::create_directories(directory);
    testing::CopyFixture("modemlog.txt", directory);
    // Points the default settings directory into the scratch directory, so the runs below never
    // read the account's own settings.
    const testing::ScopedEnvironmentVariable home("XDG_CONFIG_HOME", (scratch / "config").string());

    // Without --settings the directory's quorvel.ini is read; the log lies beside it.
    testing::CopyFixture("quorvel.ini", directory);
    EXPECT_EQ(Run({"--keep-log"}), (Outcome{Concat({kCallLines, kTotals}), "", 0}));
    // A run that keeps the log leaves its temporary file behind, which shows where the default
    // path lies.
    EXPECT_TRUE(std::filesystem::exists(directory / "tempfile.txt"));

    // --settings names another file; the default paths still lie in the directory.
    std::filesystem::remove(directory / "quorvel.ini");
    // Leaving out --keep-log is deliberate: the reduced log checked next proves that the default
    // log in the directory was the one read, although the settings came from elsewhere.
    EXPECT_EQ(Run({"--settings", settings.string()}),
              (Outcome{Concat({kCallLines, kTotals}), "", 0}));
    EXPECT_EQ(testing::ReadFileBytes(directory / "modemlog.txt"), kReducedLog);
    EXPECT_FALSE(std::filesystem::exists(directory / "quorvel.ini"));
}

TEST_F(ReportCommandTest, AFreshAccountGetsAPrivateSettingsFolderForTheTemporaryFile) {
    const std::filesystem::path configHome = scratch / "fresh" / "config";
    const std::filesystem::path directory = configHome / "quorvel";
    const testing::ScopedEnvironmentVariable home("XDG_CONFIG_HOME", configHome.string());
    const std::filesystem::path defaults = scratch / "defaults.ini";
    testing::WriteFileBytes(defaults, "");
    // An empty settings file gives the built-in defaults, so this outcome is what a run without
    // any settings file must match.
    const Outcome expected = Run({"--settings", defaults.string(), "--log", log.string(), "--temp",
                                  (scratch / "tempfile.txt").string(), "--keep-log"});
    ASSERT_EQ(expected.status, 0) << expected.err;

    EXPECT_EQ(Run({"--log", log.string(), "--keep-log"}), expected);
    for (const std::filesystem::path& made : {scratch / "fresh", configHome, directory}) {
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
        // The mask also covers the set-id and sticky bits. With the usual umask of 022 a folder
        // made with default rights would be 0755, so 0700 on all three levels has to be asked for.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
    }
    // Reading defaults must not write a quorvel.ini; the temporary file is the only thing that
    // appears.
    EXPECT_EQ(NamesIn(directory), std::set<std::string>{"tempfile.txt"});

    // A folder that is there keeps its mode.
    std::filesystem::remove(directory / "tempfile.txt");
    std::filesystem::permissions(directory, std::filesystem::perms(0755));
    EXPECT_EQ(Run({"--log", log.string(), "--keep-log"}), expected);
    EXPECT_EQ(std::filesystem::status(directory).permissions(), std::filesystem::perms(0755));

    // Only the settings folder is made: another missing folder stays missing.
    const std::filesystem::path elsewhere = scratch / "elsewhere" / "tempfile.txt";
    const Outcome outcome =
        Run({"--log", log.string(), "--temp", elsewhere.string(), "--keep-log"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(
        outcome.err.starts_with("Error: Error! Could not create tempfile " + elsewhere.string()))
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(elsewhere.parent_path()));
}

// Bad arguments end with status 2, apart from the 1 of a run that failed, and put nothing on the
// normal output. A stray file name is reported just like an unknown option.
TEST_F(ReportCommandTest, UnusableArgumentsShowTheUsage) {
    const std::pair<Args, std::string> cases[] = {
        {{"--bogus"}, "quorvel-report: unknown argument --bogus\n"},
        {{"report.txt"}, "quorvel-report: unknown argument report.txt\n"},
        {{"--extended", "--log"}, "quorvel-report: option --log needs a value\n"},
    };
    for (const auto& [args, problem] : cases) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(Run(args), (Outcome{"", problem + std::string(kUsage), 2}));
    }
    EXPECT_EQ(testing::ReadFileBytes(log), originalLog);
}

TEST_F(ReportCommandTest, ReportThatCannotBeWrittenIsNoCleanRun) {
    // A stream without a buffer starts in the bad state, so whatever is written to it fails. The
    // run itself succeeds, and the status of 1 comes from the lost output alone.
    std::ostream unwritable(nullptr);
    std::ostringstream err;
    EXPECT_EQ(RunReportCommand(WithFixtures({"--keep-log"}), unwritable, err,
                               RegionalSettings::Neutral(), clock),
              1);
    EXPECT_EQ(err.str(), "quorvel-report: the report could not be written\n");
}

// Once the log is read, a signal no longer stops the run: the reduction and the report finish,
// and only then does the run end as the signal asked.
TEST_F(ReportCommandTest, ASignalDuringTheReductionLetsTheRunFinishAndPrintAll) {
    testing::PlannedInterruption interruption;
    testing::PlannedFaults faults;
    faults.Set([&](FileOperation operation, const std::filesystem::path& path) {
        // The rename onto modemlog.txt is the step that puts the reduced log in place, so the
        // signal arrives in the middle of the reduction. Returning 0 plans no error, and the
        // rename goes ahead.
        if (operation == FileOperation::Rename && path.filename() == "modemlog.txt") {
            interruption.Raise(SIGTERM);
        }
        return 0;
    });
    std::ostringstream out;
    std::ostringstream err;
    // The progress argument is spelled out only because the faults come after it in the parameter
    // list.
    const int status = RunReportCommand(WithFixtures({}), out, err, RegionalSettings::Neutral(),
                                        clock, ReportProgress::Hidden, faults);

    // The status follows the shell's convention of 128 plus the signal number, so SIGTERM, 15,
    // gives 143. The output must still be complete.
    EXPECT_EQ((Outcome{out.str(), err.str(), status}),
              (Outcome{Concat({kCallLines, kTotals}), "", 128 + SIGTERM}));
    EXPECT_EQ(testing::ReadFileBytes(log), kReducedLog);
    // A finished reduction leaves neither the temporary file nor a half-written copy beside the
    // log.
    EXPECT_EQ(NamesIn(scratch.Path()), (std::set<std::string>{"modemlog.txt", "quorvel.ini"}));
}

TEST_F(ReportCommandTest, EveryStartRemovesWhatKilledRunsLeftBehind) {
    testing::ScratchDirectory tmp;
    const testing::ScopedEnvironmentVariable tmpdir("TMPDIR", tmp.Path().string());
    // The folder name carries the number of a process that has ended, which marks its run as dead.
    const std::filesystem::path killedRun =
        tmp / ("quorvel-run-" + std::to_string(testing::EndedProcess()) + "-aB3dE6");
    std::filesystem::create_directory(killedRun);
    testing::WriteFileBytes(killedRun / "tempfile.txt", "token lines\r\n");
    testing::WriteFileBytes(scratch / ".modemlog.txt.0a1b2c3d", "a killed reduction's");
    testing::WriteFileBytes(scratch / ".quorvel.ini.0a1b2c3d", "a killed save's");
    testing::WriteFileBytes(scratch / ".modemlog.txt.lockedxx", "a running reduction's");
    FileHandle running(scratch / ".modemlog.txt.lockedxx", FileHandle::Access::Read);
    // The lock marks this file as in use by a live run. The handle has to stay open until after
    // the run below, or the file would count as a leftover and be removed.
    ASSERT_TRUE(running.TryLock());

    // The run neither reduces the log nor saves settings, yet the leftovers of both must go,
    // because the clearing belongs to the start of a run.
    EXPECT_EQ(Run(WithFixtures({"--keep-log"})), (Outcome{Concat({kCallLines, kTotals}), "", 0}));

    // The killed run's folder was not empty, so its contents had to be removed with it. The run
    // must not leave a folder of its own either.
    EXPECT_TRUE(NamesIn(tmp.Path()).empty());
    EXPECT_EQ(NamesIn(scratch.Path()),
              (std::set<std::string>{".modemlog.txt.lockedxx", "modemlog.txt", "quorvel.ini",
                                     "tempfile.txt"}));
}

TEST_F(ReportCommandTest, HelpPrintsTheUsage) {
    const Outcome outcome = Run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    // Only the beginning is compared, since the help goes on after the usage with the options and
    // examples.
    EXPECT_TRUE(outcome.out.starts_with(kUsage)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(testing::ReadFileBytes(log), originalLog);
}

}  // namespace
}  // namespace quorvel
