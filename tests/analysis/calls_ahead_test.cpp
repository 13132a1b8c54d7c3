#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/read_log.h"
#include "log_generator/call_log.h"
#include "platform/failure.h"
#include "platform/number_format.h"
#include "tests/analysis/analysis_support.h"
#include "tests/support/planned_faults.h"

// The calls are priced on the marking threads and only added up on the reader. Whatever the
// chunks, the lines, messages, totals and the temporary file must be those of a reading that
// prices every call where it reads it.

namespace quorvel::testing {
namespace {

// Lines and messages in the order they came.
class EventWindow final : public HeadlessWindow {
public:
    void AppendLine(std::string_view line) override {
        HeadlessWindow::AppendLine(line);
        events.emplace_back(line);
    }
    void ShowError(std::string_view text, int helpContext = kNoHelp) override {
        HeadlessWindow::ShowError(text, helpContext);
        events.push_back("error: " + std::string(text));
    }

    std::vector<std::string> events;
};

struct Bench {
    Bench() {
        UseDefaultSettings(window.MutableSettings(), directory.Path());
        readLog.Init();
    }
    Settings& settings() { return window.MutableSettings(); }

    ScratchDirectory directory;
    EventWindow window;
    TReadLog readLog{window};
};

// Small chunks on threads, so that calls lie across chunk ends and within chunks; and the
// chunks of a reading without threads.
std::vector<LogChunking> Chunkings() {
    std::vector<LogChunking> chunkings;
    for (const std::size_t bytes : {16, 64, 100, 333, 1000, 4096}) {
        chunkings.push_back({bytes, 3, 0});
    }
    chunkings.push_back({100, 0, 0});
    chunkings.push_back({});
    return chunkings;
}

std::string Describe(const LogChunking& chunking) {
    return "chunks of " + std::to_string(chunking.chunkBytes) + " bytes, " +
           std::to_string(chunking.threads) + " threads";
}

struct Outcome {
    std::vector<std::string> events;
    TTotals totals;
    std::int32_t minutes[3];
    std::string tempFile;
};

// With free minutes and cheap weekends, so that every part of the pricing counts.
Outcome Analysed(const std::string& log, const LogChunking& chunking, bool extended) {
    Bench bench;
    bench.settings().Effect = 3;
    bench.settings().CheapSaturday = true;
    bench.settings().CheapSunday = true;
    bench.window.SetExtInfoChecked(extended);
    bench.readLog.LogChunks = chunking;
    WriteFileBytes(bench.settings().ModemLogPath, log);
    bench.readLog.Analyse("01-01-1990", "12-31-2099");
    return {bench.window.events,
            bench.readLog.Totals,
            {bench.readLog.ExpMinutes, bench.readLog.CheapMinutes, bench.readLog.FreeMinutes},
            ReadFileBytes(bench.settings().TempFilePath)};
}

// Extended information prices every call on the reader: its call lines, without the date line,
// the description and the empty line around each, are the lines to expect.
std::vector<std::string> WithoutExtendedLines(const std::vector<std::string>& events) {
    std::set<std::size_t> extended;
    for (std::size_t i = 3; i < events.size(); ++i) {
        if (events[i].empty()) {
            extended.insert({i - 3, i - 2, i});
        }
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (extended.count(i) == 0) {
            kept.push_back(events[i]);
        }
    }
    return kept;
}

TEST(CallsAheadTest, CallsComeOutAsPricedOnTheReaderWhereverTheChunksEnd) {
    for (const std::uint32_t seed : {3u, 11u, 29u}) {
        // Calls across midnight, on weekends, by *173*, and lines whose date or time is broken.
        const std::string log = generator::CallLog(seed, 120);
        const Outcome reference = Analysed(log, {}, true);
        const std::vector<std::string> expected = WithoutExtendedLines(reference.events);
        ASSERT_GT(reference.totals.Connects, 50u);
        for (const LogChunking& chunking : Chunkings()) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(chunking));
            const Outcome outcome = Analysed(log, chunking, false);
            EXPECT_EQ(outcome.events, expected);
            EXPECT_EQ(outcome.totals.DialTotal, reference.totals.DialTotal);
            EXPECT_EQ(outcome.totals.MinutesTotal, reference.totals.MinutesTotal);
            EXPECT_EQ(outcome.totals.Dials, reference.totals.Dials);
            EXPECT_EQ(outcome.totals.Connects, reference.totals.Connects);
            EXPECT_EQ(outcome.totals.DayCalls, reference.totals.DayCalls);
            EXPECT_EQ(std::vector(outcome.minutes, outcome.minutes + 3),
                      std::vector(reference.minutes, reference.minutes + 3));
            EXPECT_EQ(outcome.tempFile, reference.tempFile);
        }
    }
}

std::string Call(std::string_view connect, std::string_view hangup, bool via173 = false) {
    return LogLine(kMonday, connect, kDial) +
           (via173 ? LogLine(kMonday, connect, kDial173) : std::string()) +
           LogLine(kMonday, connect, kOther) + LogLine(kMonday, connect, kConnect) +
           LogLine(kMonday, hangup, kHangup);
}

// A *173* dial that never connects leaves the scheme to the next call, whose own dial has no
// *173* line: a marking thread, which expects the plain price there, leaves that call to the
// reader, which prices it as the scheme's.
TEST(CallsAheadTest, ACallThatInheritsTheSchemeIsPricedAsTheReaderSeesIt) {
    const std::string log = Call("10:00", "10:05") + LogLine(kMonday, "10:10", kDial) +
                            LogLine(kMonday, "10:10", kDial173) +
                            LogLine(kMonday, "10:11", kHangup) + Call("10:20", "10:25");
    const auto lines = [&log](const LogChunking& chunking) {
        Bench bench;
        bench.settings().DialPrice = 0.0;
        bench.settings().DialPrice173 = 0.5;
        bench.settings().Effect173 = 0;
        bench.readLog.LogChunks = chunking;
        WriteFileBytes(bench.settings().ModemLogPath, log);
        bench.readLog.Analyse(std::string(kMonday), std::string(kMonday));
        return bench.window.events;
    };
    // Without threads every call is priced on the reader.
    const std::vector<std::string> plain = lines({});
    ASSERT_EQ(plain.size(), 2u);
    // The same minutes, but the second call pays the scheme's start price.
    EXPECT_NE(plain[1].substr(plain[1].find('=')), plain[0].substr(plain[0].find('=')));
    for (const LogChunking& chunking : Chunkings()) {
        SCOPED_TRACE(Describe(chunking));
        EXPECT_EQ(lines(chunking), plain);
    }
}

// A price that overflows on one call is told at that call, between the lines of the calls
// around it, and the run goes on.
TEST(CallsAheadTest, APriceThatFailsIsToldAtItsCall) {
    const std::string log = Call("10:00", "10:00") + Call("10:30", "10:30") +
                            Call("11:00", "11:19") + Call("12:00", "12:00");
    const RegionalSettings regional;
    const auto line = [&regional](std::string_view times, long double amount) {
        return std::string(kMonday) + " : " + std::string(times) + " = " +
               FormatCurrency(amount, regional);
    };
    const std::vector<std::string> expected = {
        line("10:00-10:00", 1e37L), line("10:30-10:30", 1e37L), "error: Floating point overflow",
        line("11:00-11:19", 0.0L), line("12:00-12:00", 1e37L)};
    for (const LogChunking& chunking : Chunkings()) {
        SCOPED_TRACE(Describe(chunking));
        Bench bench;
        bench.settings().DialPrice = 0.0;
        bench.settings().ExpUnitPrice = 1e37;  // 20 minutes make more than 6 bytes hold
        bench.readLog.LogChunks = chunking;
        WriteFileBytes(bench.settings().ModemLogPath, log);
        bench.readLog.Analyse(std::string(kMonday), std::string(kMonday));
        EXPECT_EQ(bench.window.events, expected);
        EXPECT_EQ(bench.readLog.Totals.MinutesTotal.Value(), Real48::FromExtended(3e37L).Value());
        EXPECT_EQ(bench.readLog.ExpMinutes, 23);
    }
}

// A *173* start price that makes the dial total overflow ends the run at the call that adds it:
// the lines and the temporary file hold what came before that call's hang-up line.
TEST(CallsAheadTest, ATotalThatOverflowsEndsTheRunAtItsCall) {
    const std::string first = Call("10:00", "10:40", true);
    const std::string beforeHangup = LogLine(kMonday, "20:00", kDial) +
                                     LogLine(kMonday, "20:00", kDial173) +
                                     LogLine(kMonday, "20:00", kConnect);
    const std::string log = first + Call("11:00", "11:01") + beforeHangup +
                            LogLine(kMonday, "20:45", kHangup) + Call("22:00", "22:01");
    std::string tokenLinesBefore;
    for (const std::string& part : {first, Call("11:00", "11:01"), beforeHangup}) {
        for (std::size_t start = 0; start < part.size();) {
            const std::size_t end = part.find("\r\n", start) + 2;
            const std::string_view text(part.data() + start, end - start);
            if (text.find(kOther) == std::string_view::npos) {
                tokenLinesBefore += text;
            }
            start = end;
        }
    }
    for (const LogChunking& chunking : Chunkings()) {
        SCOPED_TRACE(Describe(chunking));
        Bench bench;
        bench.settings().DialPrice = 0.0;
        bench.settings().DialPrice173 = 1e38;
        bench.readLog.LogChunks = chunking;
        WriteFileBytes(bench.settings().ModemLogPath, log);
        try {
            bench.readLog.Analyse(std::string(kMonday), std::string(kMonday));
            FAIL() << "the overflow did not reach the caller";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Floating point overflow");
        }
        ASSERT_EQ(bench.window.events.size(), 2u);
        EXPECT_TRUE(bench.window.events[0].starts_with(std::string(kMonday) + " : 10:00-10:40 = "));
        EXPECT_TRUE(bench.window.events[1].starts_with(std::string(kMonday) + " : 11:00-11:01 = "));
        EXPECT_EQ(ReadFileBytes(bench.settings().TempFilePath), tokenLinesBefore);
        EXPECT_EQ(bench.readLog.Totals.Connects, 3u);
    }
}

// The token lines of whole chunks are written while the reader goes on. A write of the
// temporary file that fails still ends the run with the system's message, and nothing is
// written after it: the file holds the start of the token lines, not all of them.
TEST(CallsAheadTest, ATempFileThatCannotBeWrittenEndsTheRunAndGetsNothingAfterTheFailure) {
    std::string log;
    while (log.size() < (3u << 20)) {
        log += Call("10:00", "10:05");
    }
    std::string tokenLines;
    for (std::size_t start = 0; start < log.size();) {
        const std::size_t end = log.find("\r\n", start) + 2;
        const std::string_view text(log.data() + start, end - start);
        if (text.find(kOther) == std::string_view::npos) {
            tokenLines += text;
        }
        start = end;
    }
    for (const LogChunking& chunking :
         {LogChunking{4096, 3, 0}, LogChunking{65536, 3, 0}, LogChunking{65536, 0, 0}}) {
        SCOPED_TRACE(Describe(chunking));
        Bench bench;
        PlannedFaults faults;
        TReadLog readLog(bench.window, faults);
        readLog.Init();
        readLog.LogChunks = chunking;
        WriteFileBytes(bench.settings().ModemLogPath, log);
        const std::filesystem::path temp = bench.settings().TempFilePath;
        std::atomic<int> writes = 0;
        const ScopedFaults failing(faults, [&](FileOperation operation,
                                               const std::filesystem::path& path) {
            return operation == FileOperation::Write && path == temp && ++writes == 3 ? ENOSPC : 0;
        });
        try {
            readLog.Analyse(std::string(kMonday), std::string(kMonday));
            ADD_FAILURE() << "the failed write did not reach the caller";
        } catch (const InOutError& error) {
            EXPECT_STREQ(error.what(), "No space left on device");
        }
        const std::string written = ReadFileBytes(temp);
        EXPECT_LT(written.size(), tokenLines.size());
        EXPECT_TRUE(tokenLines.starts_with(written));
    }
}

}  // namespace
}  // namespace quorvel::testing
