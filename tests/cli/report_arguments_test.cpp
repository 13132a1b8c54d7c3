/*
 * Runs the report command in process with various command lines and compares exit status, output
 * and error text. The tests build their arguments on a fixture of copied files, and most put their
 * own options after the fixture's. Refused values and misused flags end with status 2, and
 * equivalent spellings of an option have to give equal outcomes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/report_command.h"
#include "tests/cli/report_outcome.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using Args = std::vector<std::string>;
using testing::Outcome;

// GoogleTest makes a new fixture object for each test, so each one works on its own copies of the
// settings and the log.
class ReportArgumentsTest : public ::testing::Test {
protected:
    // Fixed regional settings and a fixed clock keep the outcome from depending on the machine's
    // locale or the day of the run.
    Outcome Run(const Args& args) {
        return testing::RunInProcess(args, RegionalSettings::Neutral(), clock);
    }

    // The fixture's settings and log, the log kept, with `options` after them.
    Args WithFixtures(const Args& options) const {
        // With the log kept, a test can run the command several times and compare the outcomes,
        // since each run reads the same calls.
        Args args = {"--settings", settings.string(), "--log",     log.string(),
                     "--temp",     temp.string(),     "--keep-log"};
        // The options go last so that a test can repeat one of the fixture's: a second --settings
        // is the one the refusals below expect to be named.
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    // Must stay the first member: the initialisers below use its path, and members are initialised
    // in the order of their declaration.
    testing::ScratchDirectory scratch;
    std::filesystem::path settings = testing::CopyFixture("quorvel.ini", scratch.Path());
    std::filesystem::path log = testing::CopyFixture("modemlog.txt", scratch.Path());
    // Only a path, with no file made for it here. Tests look for the file afterwards to see
    // whether a refused run got as far as writing it.
    std::filesystem::path temp = scratch / "tempfile.txt";
    FixedClock clock{EncodeDate(2024, 5, 17)};
};

TEST_F(ReportArgumentsTest, AValueThatCannotBeUsedIsRefusedInOneLineNamingIt) {
    // Mode 0 takes away the owner's right to read, so opening the file fails with "Permission
    // denied" for an ordinary user.
    const std::string unreadable = (scratch / "unreadable.ini").string();
    testing::WriteFileBytes(unreadable, "[PRICES]\r\n");
    ::chmod(unreadable.c_str(), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
    // command has to see that it is no regular file instead of waiting on it.
    const std::string fifo = (scratch / "fifo.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = (scratch / "missing.ini").string();
    const std::string folder = scratch.Path().string();
    // Each text begins with its colon, so it can follow the value directly. An empty value leaves
    // the blank after the option's name: "--to : not a date".
    constexpr std::string_view kNoDate = ": not a date (MM-DD-YYYY or YYYY-MM-DD)";
    constexpr std::string_view kNoBudget = ": not an amount above 0, such as 100 or 12,50";
    constexpr std::string_view kNoCount = ": not a whole number of calls above 0";
    constexpr std::string_view kOrder = ": \"From\" date must be smaller or equal to \"To\" date.";
    struct Refusal {
        Args args;
        std::string line;
    };
    // The dates fail for different reasons: 1998 has no 29 February, 3-10-1998 lacks its leading
    // zero, and slashes are no separator. The pair 12-31-1997 and 1997-12-30 would pass a
    // comparison as texts, because '2' sorts before '9', yet its first day is the later one. The
    // budget 12.50 is refused because the decimal sign has to be a comma.
    std::vector<Refusal> refusals = {
        {.args = {"--from", "garbage"}, .line = "--from garbage" + std::string(kNoDate)},
        {.args = {"--from", "13-45-1998"}, .line = "--from 13-45-1998" + std::string(kNoDate)},
        {.args = {"--from", "02-29-1998"}, .line = "--from 02-29-1998" + std::string(kNoDate)},
        {.args = {"--from", "3-10-1998"}, .line = "--from 3-10-1998" + std::string(kNoDate)},
        {.args = {"--to", "1998-3-10"}, .line = "--to 1998-3-10" + std::string(kNoDate)},
        {.args = {"--to", "03/10/1998"}, .line = "--to 03/10/1998" + std::string(kNoDate)},
        {.args = {"--to", "+3-10-1998"}, .line = "--to +3-10-1998" + std::string(kNoDate)},
        {.args = {"--to="}, .line = "--to " + std::string(kNoDate)},
        {.args = {"--from", "03-07-1998", "--to", "03-05-1998"},
         .line = "--from 03-07-1998, --to 03-05-1998" + std::string(kOrder)},
        // The two forms compare as the days they name, not as texts.
        {.args = {"--from=1998-03-07", "--to", "03-05-1998"},
         .line = "--from 1998-03-07, --to 03-05-1998" + std::string(kOrder)},
        {.args = {"--from", "12-31-1997", "--to", "1997-12-30"},
         .line = "--from 12-31-1997, --to 1997-12-30" + std::string(kOrder)},
        {.args = {"--settings", missing},
         .line = "--settings " + missing + ": No such file or directory"},
        {.args = {"--settings", folder}, .line = "--settings " + folder + ": not a regular file"},
        {.args = {"--settings=" + fifo}, .line = "--settings " + fifo + ": not a regular file"},
        {.args = {"--summary", "month", "--budget", "12.50"},
         .line = "--budget 12.50" + std::string(kNoBudget)},
        {.args = {"--summary", "month", "--budget", "0"},
         .line = "--budget 0" + std::string(kNoBudget)},
        {.args = {"--summary", "month", "--budget", "-5"},
         .line = "--budget -5" + std::string(kNoBudget)},
        {.args = {"--summary", "month", "--budget="}, .line = "--budget " + std::string(kNoBudget)},
        {.args = {"--top", "0"}, .line = "--top 0" + std::string(kNoCount)},
        {.args = {"--top", "-3"}, .line = "--top -3" + std::string(kNoCount)},
        {.args = {"--top", "ten"}, .line = "--top ten" + std::string(kNoCount)},
    };
    // Root reads every file whatever its mode.
    if (::geteuid() != 0) {
        refusals.push_back({.args = {"--settings", unreadable},
                            .line = "--settings " + unreadable + ": Permission denied"});
    }
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        // The whole outcome is compared, so nothing may reach standard output and no usage text
        // may follow the one line.
        EXPECT_EQ(Run(WithFixtures(refusal.args)),
                  (Outcome{"", "quorvel-report: " + refusal.line + "\n", 2}));
    }
    // Checked once after all the refusals: none of them may have left the temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(ReportArgumentsTest, BothDateFormsNameTheSameDayAndEveryValueMayFollowAnEqualsSign) {
    // The outcome the other spellings are held against. Its status is asserted first, since two
    // runs failing in the same way would also be equal.
    const Outcome logForm =
        Run(WithFixtures({"--from", "03-06-1998", "--to", "03-06-1998", "--statistics"}));
    ASSERT_EQ(logForm.status, 0) << logForm.err;
    EXPECT_NE(logForm.out.find("From 03-06-1998 to 03-06-1998\n"), std::string::npos);
    // Equality covers the heading too, so the period is printed as MM-DD-YYYY whichever form the
    // command line used.
    EXPECT_EQ(Run(WithFixtures({"--from", "1998-03-06", "--to", "1998-03-06", "--statistics"})),
              logForm);
    // Spelled out without WithFixtures, which gives its values as separate arguments, so that the
    // equals sign is tried on the file options as well.
    EXPECT_EQ(
        Run({"--settings=" + settings.string(), "--log=" + log.string(), "--temp=" + temp.string(),
             "--keep-log", "--from=1998-03-06", "--to=03-06-1998", "--statistics"}),
        logForm);

    const Outcome csv = Run(WithFixtures({"--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_TRUE(csv.out.starts_with("date,")) << csv.out;
    EXPECT_EQ(Run(WithFixtures({"--format=csv"})), csv);

    const Outcome summary = Run(WithFixtures({"--summary", "month", "--month-start", "5"}));
    ASSERT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(Run(WithFixtures({"--summary=month", "--month-start=5"})), summary);

    const std::string other = settings.string();
    const Outcome compare = Run(WithFixtures({"--compare", other, other}));
    ASSERT_EQ(compare.status, 0) << compare.err;
    // --compare takes two values, and only the first can follow the equals sign; the second stays
    // an argument of its own.
    EXPECT_EQ(Run(WithFixtures({"--compare=" + other, other})), compare);
}

TEST_F(ReportArgumentsTest, AFlagTakesNoValue) {
    const Outcome outcome = Run(WithFixtures({"--extended=yes"}));
    EXPECT_EQ(outcome.status, 2);
    // Only the beginning is compared, because the rest of the usage text follows it.
    EXPECT_TRUE(outcome.err.starts_with(
        "quorvel-report: option --extended takes no value\nUsage: quorvel-report "))
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(ReportArgumentsTest, VersionNamesTheProgramItsVersionAndTheLicence) {
    // The version macro has to be a string literal, as it is joined with the literals beside it.
    // No settings or log are given, so --version has to work without them.
    EXPECT_EQ(Run({"--version"}), (Outcome{"quorvel-report (Quorvel) " QUORVEL_PROJECT_VERSION "\n"
                                           "License GPL-3.0-or-later: GNU GPL version 3 or later "
                                           "<https://gnu.org/licenses/gpl.html>\n",
                                           "", 0}));
}

TEST_F(ReportArgumentsTest, ShortHelpIsTheHelpAndEveryLineFitsEightyColumns) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(Run({"-h"}), help);
    EXPECT_EQ(help.status, 0);
    // An unknown option's error text is checked along with the help, so the lines printed on a
    // wrong command line keep to the same width.
    std::istringstream lines(help.out + Run({"--bogus"}).err);
    for (std::string line; std::getline(lines, line);) {
        // size() counts bytes, so a character outside ASCII would count as more than one column.
        EXPECT_LE(line.size(), 80u) << line;
    }
}

}  // namespace
}  // namespace quorvel
