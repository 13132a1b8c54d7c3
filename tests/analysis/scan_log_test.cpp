#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/token_search.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

const std::string kMon = std::string(kMonday);
const std::string kTue = std::string(kTuesday);

// Unless a case says otherwise: the one dial and connect of a call at the default tariff.
struct ScanTotals {
    std::uint32_t dials = 1;
    std::uint32_t connects = 1;
    double dialPrice = 0.125;
    double minutesPrice = 0.0;
};

struct ScanCase {
    const char* name;
    std::string log;
    std::string from = kMon;
    std::string to = kMon;
    ScanTotals totals = {};
    std::vector<std::string> lines = {};
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanStateTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanStateTest, CountsAndPricesTheTakenLines) {
    const ScanCase& c = GetParam();
    AnalysisBench bench;
    bench.WriteLog(c.log);

    bench.readLog.Analyse(c.from, c.to);

    const TTotals& totals = bench.readLog.Totals;
    EXPECT_EQ(totals.Dials, c.totals.dials);
    EXPECT_EQ(totals.Connects, c.totals.connects);
    EXPECT_NEAR(static_cast<double>(totals.DialTotal.Value()), c.totals.dialPrice, 1e-9);
    EXPECT_NEAR(static_cast<double>(totals.MinutesTotal.Value()), c.totals.minutesPrice, 1e-9);
    EXPECT_EQ(bench.window.Lines(), c.lines);
}

std::string Call(const std::string& date, const char* connect, const char* hangup) {
    return LogLine(date, "10:00", kDial) + LogLine(date, connect, kConnect) +
           LogLine(date, hangup, kHangup);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ScanStateTest,
    ::testing::Values(
        ScanCase{.name = "OneCall",
                 .log = LogLine(kMon, "20:59", kOther) + Call(kMon, "21:05", "21:47"),
                 .totals = {.minutesPrice = 6.88},
                 .lines = {"03-16-1998 : 21:05-21:47 = 7,00"}},
        ScanCase{.name = "RedialCountsOnce",
                 .log = LogLine(kMon, "10:00", kDial) + Call(kMon, "10:01", "10:09"),
                 .totals = {.minutesPrice = 2.88},
                 .lines = {"03-16-1998 : 10:01-10:09 = 3,01"}},
        ScanCase{.name = "UnansweredDialIsCountedNotPriced",
                 .log = LogLine(kMon, "10:00", kDial) + LogLine(kMon, "10:01", kHangup) +
                        Call(kMon, "11:00", "11:00"),
                 .totals = {.dials = 2, .dialPrice = 0.25, .minutesPrice = 0.32},
                 .lines = {"03-16-1998 : 11:00-11:00 = 0,45"}},
        // The *173* mark of an unanswered dial carries over to the next connected call.
        ScanCase{.name = "Mark173CarriesOver",
                 .log = LogLine(kMon, "09:00", kDial) + LogLine(kMon, "09:00", kDial173) +
                        LogLine(kMon, "09:01", kHangup) + Call(kMon, "10:00", "10:30"),
                 .totals = {.dials = 2, .dialPrice = 0.25 + 1.5, .minutesPrice = 9.92},
                 .lines = {"03-16-1998 : 10:00-10:30 = 11,42"}},
        ScanCase{.name = "Call173OfEffect173MinutesPaysDialPriceTwice",
                 .log = LogLine(kMon, "10:00", kDial) + LogLine(kMon, "10:00", kDial173) +
                        LogLine(kMon, "10:00", kConnect) + LogLine(kMon, "10:29", kHangup),
                 .totals = {.dialPrice = 0.25, .minutesPrice = 9.6},
                 .lines = {"03-16-1998 : 10:00-10:29 = 9,73"}},
        ScanCase{.name = "Call173OneMinuteLongerPaysDialPrice173",
                 .log = LogLine(kMon, "10:00", kDial) + LogLine(kMon, "10:00", kDial173) +
                        LogLine(kMon, "10:00", kConnect) + LogLine(kMon, "10:30", kHangup),
                 .totals = {.dialPrice = 0.125 + 1.5, .minutesPrice = 9.92},
                 .lines = {"03-16-1998 : 10:00-10:30 = 11,42"}},
        // The *173* mark ends with the call it was used for.
        ScanCase{.name = "Mark173EndsWithItsCall",
                 .log = LogLine(kMon, "09:00", kDial) + LogLine(kMon, "09:00", kDial173) +
                        LogLine(kMon, "09:00", kConnect) + LogLine(kMon, "09:30", kHangup) +
                        Call(kMon, "10:00", "10:30"),
                 .totals =
                     {.dials = 2, .connects = 2, .dialPrice = 0.25 + 1.5, .minutesPrice = 2 * 9.92},
                 .lines = {"03-16-1998 : 09:00-09:30 = 11,42", "03-16-1998 : 10:00-10:30 = 10,04"}},
        ScanCase{.name = "ConnectionWithoutHangupIsNeverPriced",
                 .log = LogLine(kMon, "10:00", kDial) + LogLine(kMon, "10:01", kConnect)},
        // Connected on To, hung up the next day: priced, listed with the connect date.
        ScanCase{.name = "CallAcrossMidnightOfTo",
                 .log = LogLine(kMon, "23:50", kDial) + LogLine(kMon, "23:55", kConnect) +
                        LogLine(kTue, "00:04", kHangup) + Call(kTue, "10:00", "10:09"),
                 .totals = {.minutesPrice = 10 * 0.16},
                 .lines = {"03-16-1998 : 23:55-00:04 = 1,73"}},
        // A counted dial waits on To: the hang-up after To is not taken.
        ScanCase{.name = "HangupAfterToWhileDialPending",
                 .log = LogLine(kMon, "23:00", kDial) + LogLine(kMon, "23:01", kConnect) +
                        LogLine(kMon, "23:50", kDial) + LogLine(kTue, "00:10", kHangup),
                 .totals = {.dials = 2, .dialPrice = 0.25}},
        // A connect line outside the window still sets the call's start time and date.
        ScanCase{.name = "ConnectOutsideWindowReplacesStart",
                 .log = LogLine(kMon, "10:00", kDial) + LogLine(kMon, "10:00", kConnect) +
                        LogLine(kTue, "11:00", kConnect) + LogLine(kTue, "11:09", kHangup),
                 .totals = {.minutesPrice = 3.2},
                 .lines = {"03-17-1998 : 11:00-11:09 = 3,33"}},
        ScanCase{.name = "LinesBeforeFromAreNotTaken",
                 .log = Call(kMon, "10:00", "10:09") + Call(kTue, "10:00", "10:00"),
                 .from = kTue,
                 .to = kTue,
                 .totals = {.minutesPrice = 0.32},
                 .lines = {"03-17-1998 : 10:00-10:00 = 0,45"}},
        ScanCase{.name = "FromAfterToCountsNothing",
                 .log = Call(kMon, "10:00", "10:09") + Call(kTue, "10:00", "10:00"),
                 .from = kTue,
                 .to = kMon,
                 .totals = {.dials = 0, .connects = 0, .dialPrice = 0.0}},
        // A line with both the dial token and the *173* token is a dial line.
        ScanCase{.name = "DialTokenWinsOver173",
                 .log = LogLine(kMon, "10:00", "Dialing Send: ATDT*###*(##)######") +
                        LogLine(kMon, "10:00", kConnect) + LogLine(kMon, "10:30", kHangup),
                 .totals = {.minutesPrice = 9.92},
                 .lines = {"03-16-1998 : 10:00-10:30 = 10,04"}},
        // A connect line is parsed twice, so its error line comes twice.
        ScanCase{.name = "ConnectErrorLineTwice",
                 .log = LogLine(kMon, "10:00", kDial) + kMon + " 1x:00:00.00 - " +
                        std::string(kConnect) + "\r\n",
                 .lines = {"Error : Not a number at Hours position. [1x] is not a number.",
                           "Error : Not a number at Hours position. [1x] is not a number."}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(ScanLogTest, DialsAreCountedByTheirWeekday) {
    AnalysisBench bench;
    bench.WriteLog(LogLine(std::string(kSunday), "10:00", kDial) +
                   LogLine(std::string(kSunday), "10:01", kHangup) + Call(kMon, "10:00", "10:00") +
                   Call(kTue, "10:00", "10:00") + Call(kTue, "11:00", "11:00"));
    bench.readLog.Analyse(std::string(kSunday), kTue);
    const std::array<std::uint32_t, 8> expected{0, 1, 1, 2, 0, 0, 0, 0};
    EXPECT_EQ(bench.readLog.Totals.DayCalls, expected);
}

TEST(ScanLogTest, DialWithoutValidDateCountsOnTheLastDateRead) {
    AnalysisBench bench;
    bench.WriteLog(LogLine(std::string(kSunday), "09:00", kOther) +
                   LogLine("02-30-1998", "10:00", kDial));
    bench.readLog.Analyse("02-01-1998", kMon);
    EXPECT_EQ(bench.readLog.Totals.Dials, 1u);
    EXPECT_EQ(bench.readLog.Totals.DayCalls[1], 1u);
    EXPECT_EQ(bench.window.Lines(),
              std::vector<std::string>{
                  "Error while reading date [02-30-1998] : Invalid argument to date encode"});
}

TEST(ScanLogTest, TempFileHoldsEveryTokenLineOfEveryDate) {
    AnalysisBench bench;
    const std::string log = LogLine(kMon, "09:00", kOther) + Call(kMon, "10:00", "10:09") +
                            LogLine(kTue, "09:00", kDial173) + LogLine(kTue, "09:30", kOther);
    bench.WriteLog(log);
    bench.readLog.Analyse(kTue, kMon);  // From after To: nothing counted, all copied
    EXPECT_EQ(bench.readLog.Totals.Dials, 0u);
    EXPECT_EQ(ReadFileBytes(bench.tempPath()),
              Call(kMon, "10:00", "10:09") + LogLine(kTue, "09:00", kDial173));
    EXPECT_EQ(bench.LogBytes(), log);  // reduction off: the log stays as it was
}

TEST(ScanLogTest, EmptyTokenNeverMatches) {
    AnalysisBench bench;
    bench.settings().HangupToken = "";
    bench.WriteLog(Call(kMon, "10:00", "10:09"));
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.readLog.Totals.Connects, 1u);
    EXPECT_TRUE(bench.window.Lines().empty());
    EXPECT_EQ(ReadFileBytes(bench.tempPath()),
              LogLine(kMon, "10:00", kDial) + LogLine(kMon, "10:00", kConnect));
}

TEST(ScanLogTest, LongLinesAreSearchedAndCopiedAsTheirFirst80Characters) {
    AnalysisBench bench;
    const std::string prefix = kMon + " 10:00:50.55 - ";
    // The dial token ends at position 80 and is found; the hang-up token starts at position
    // 75 and is not.
    const std::string dialLine =
        prefix + std::string(80 - prefix.size() - 7, '.') + "Dialing and more text";
    const std::string straddling =
        prefix + std::string(74 - prefix.size(), '.') + std::string(kHangup);
    bench.WriteLog(dialLine + "\r\n" + LogLine(kMon, "10:01", kConnect) + straddling + "\r\n" +
                   LogLine(kMon, "10:09", kHangup));
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.readLog.Totals.Dials, 1u);
    EXPECT_EQ(bench.window.Lines(), std::vector<std::string>{"03-16-1998 : 10:01-10:09 = 3,01"});
    EXPECT_EQ(ReadFileBytes(bench.tempPath()), dialLine.substr(0, 80) + "\r\n" +
                                                   LogLine(kMon, "10:01", kConnect) +
                                                   LogLine(kMon, "10:09", kHangup));
}

// The token lines of `log` as a plain reading line by line writes them, each with its CR LF.
std::string PlainTokenLines(const AnalysisBench& bench, const std::string& log) {
    const Settings& settings = bench.window.CurrentSettings();
    const std::array<std::string_view, TokenSearch::kMaxTokens> tokens = {
        settings.DialingToken, settings.ConnectToken, settings.Token173, settings.HangupToken};
    const std::filesystem::path path = bench.directory.Path() / "plain.txt";
    WriteFileBytes(path, log);
    TextFile file;
    EXPECT_EQ(file.Open(path, 'r'), 0);
    std::string lines;
    std::string_view line;
    while (file.NextLine(line, kScanLineLength)) {
        if (FirstTokenIn(tokens, line) != TokenSearch::kNotFound) {
            lines += std::string(line) + "\r\n";
        }
    }
    return lines;
}

struct LongLineCase {
    const char* name;
    std::string log;
    std::string reduced;  // the log once reduced
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }

const std::size_t kChunk = LogChunking().chunkBytes;
const std::string kDialLine = LogLine(kMon, "10:00", kDial);
const std::string kHangupLine = LogLine(kMon, "10:09", kHangup);

// A connect line of `length` characters, beyond a chunk's length for most cases.
std::string LongConnect(std::size_t length) {
    const std::string start = kMon + " 10:01:50.55 - " + std::string(kConnect) + " ";
    return start + std::string(length - start.size(), 'x');
}

// The connect line after kDialLine whose line end (or 0x1A) is the last byte of chunk `index`.
std::string ConnectEndingChunk(std::size_t index) {
    return LongConnect((index + 1) * kChunk - 1 - kDialLine.size());
}

std::string Cut(const std::string& line) { return line.substr(0, kScanLineLength) + "\r\n"; }

class LongLineTest : public ::testing::TestWithParam<LongLineCase> {};

// Lines longer than a chunk come out as in a plain reading, wherever their end lies: the
// temporary file, the reduced log and the totals of the runs on it, read in the chunks of the
// program as in small ones on threads.
TEST_P(LongLineTest, ComesOutAsInAPlainReading) {
    const LongLineCase& c = GetParam();
    for (const LogChunking& chunking :
         {LogChunking{}, LogChunking{kChunk, 3, 0}, LogChunking{4096, 3, 0}}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunking.chunkBytes) + " bytes, " +
                     std::to_string(chunking.threads) + " threads");
        AnalysisBench bench;
        bench.readLog.LogChunks = chunking;
        bench.WriteLog(c.log);
        bench.readLog.Analyse(kMon, kMon);
        const TTotals plain = bench.readLog.Totals;
        EXPECT_EQ(ReadFileBytes(bench.tempPath()), PlainTokenLines(bench, c.log));
        EXPECT_EQ(plain.Dials, 1u);
        EXPECT_EQ(plain.Connects, 1u);

        bench.settings().ReduceSize = true;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "reducing" : "reducing the reduced log");
            bench.readLog.Analyse(kMon, kMon);
            EXPECT_EQ(bench.LogBytes(), c.reduced);
            EXPECT_EQ(bench.readLog.Totals.Dials, plain.Dials);
            EXPECT_EQ(bench.readLog.Totals.Connects, plain.Connects);
            EXPECT_EQ(bench.readLog.Totals.MinutesTotal.Value(), plain.MinutesTotal.Value());
        }
    }
}

// A last line without a line end is carried over whole, as a writer may still complete it;
// so is one that a 0x1A ends, and what follows the 0x1A.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LongLineTest,
    ::testing::Values(
        LongLineCase{"LastLineEndedByCtrlZ", kDialLine + LongConnect(300000) + "\x1A",
                     kDialLine + LongConnect(300000) + "\x1A"},
        LongLineCase{"LastLineEndedByCtrlZThenMore",
                     kDialLine + LongConnect(300000) + "\x1A" + kHangupLine,
                     kDialLine + LongConnect(300000) + "\x1A" + kHangupLine},
        LongLineCase{"LastLineEndedByCtrlZEndingAChunk", kDialLine + ConnectEndingChunk(1) + "\x1A",
                     kDialLine + ConnectEndingChunk(1) + "\x1A"},
        LongLineCase{"LastLineWithoutAnEnd", kDialLine + LongConnect(300000),
                     kDialLine + LongConnect(300000)},
        LongLineCase{"InTheMiddle", kDialLine + LongConnect(300000) + "\r\n" + kHangupLine,
                     kDialLine + Cut(LongConnect(300000)) + kHangupLine},
        LongLineCase{"InTheMiddleWithLineFeeds",
                     kDialLine + LongConnect(300000) + "\n" +
                         kHangupLine.substr(0, kHangupLine.size() - 2) + "\n",
                     kDialLine + Cut(LongConnect(300000)) + kHangupLine},
        LongLineCase{"OverSeveralChunks",
                     kDialLine + LongConnect(3 * kChunk + 5) + "\r\n" + kHangupLine,
                     kDialLine + Cut(LongConnect(3 * kChunk + 5)) + kHangupLine},
        LongLineCase{"CrEndingAChunkAndLfStartingTheNext",
                     kDialLine + ConnectEndingChunk(1) + "\r\n" + kHangupLine,
                     kDialLine + Cut(ConnectEndingChunk(1)) + kHangupLine},
        LongLineCase{"CrAloneEndingAChunk", kDialLine + ConnectEndingChunk(1) + "\r" + kHangupLine,
                     kDialLine + Cut(ConnectEndingChunk(1)) + kHangupLine},
        LongLineCase{"LfEndingAChunk", kDialLine + ConnectEndingChunk(0) + "\n" + kHangupLine,
                     kDialLine + Cut(ConnectEndingChunk(0)) + kHangupLine}),
    [](const ::testing::TestParamInfo<LongLineCase>& info) { return info.param.name; });

// The window decides as the key texts compare: From and To texts shorter than a date give
// keys that a line's key may begin with, and bytes above 0x7F are the greater ones.
TEST(ScanLogTest, DialIsTakenWhenItsKeyLiesBetweenTheKeysOfFromAndTo) {
    const std::string dates[] = {kMon,
                                 "03-16-1997",
                                 "16-03-1903",
                                 std::string("16-\0\0-1903", 10),
                                 "03-\xff"
                                 "6-1998",
                                 "03-16-\xff"
                                 "998"};
    const std::string bounds[] = {"", "0", "03-16", "03-16-19", kMon, "12-31-1998", "03-16-\xff"};
    for (const std::string& date : dates) {
        const std::string key = DateKey(date);
        for (const std::string& from : bounds) {
            for (const std::string& to : bounds) {
                SCOPED_TRACE(date + " in " + from + ".." + to);
                AnalysisBench bench;
                bench.WriteLog(LogLine(date, "10:00", kDial));
                bench.readLog.Analyse(from, to);
                const bool taken = key >= DateKey(from) && key <= DateKey(to);
                EXPECT_EQ(bench.readLog.Totals.Dials, taken ? 1u : 0u);
            }
        }
    }
}

// The analysis stops at the 0x1A, but what follows it was never read: the reduction keeps it
// as it is.
TEST(ScanLogTest, ByteCtrlZEndsTheAnalysisAndTheRestIsKept) {
    AnalysisBench bench;
    bench.settings().ReduceSize = true;
    const std::string rest = "\x1A" + LogLine(kMon, "10:30", kOther) + Call(kMon, "11:00", "11:09");
    bench.WriteLog(LogLine(kMon, "09:59", kOther) + Call(kMon, "10:00", "10:09") + rest);
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.readLog.Totals.Dials, 1u);
    EXPECT_EQ(bench.LogBytes(), Call(kMon, "10:00", "10:09") + rest);
}

}  // namespace
}  // namespace quorvel::testing
