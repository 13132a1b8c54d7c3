#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// A log of a few mebibytes: calls on one day, with lines the scan passes over between them.
std::string LargeLog() {
    const std::string day = std::string(kMonday);
    const std::string call = LogLine(day, "21:00", kDial) + LogLine(day, "21:05", kConnect) +
                             LogLine(day, "21:47", kHangup) + LogLine(day, "21:47", kOther);
    std::string log;
    while (log.size() < 3 * kMiB + kMiB / 2) {
        log += call;
    }
    return log;
}

// Every read of the log tells how far it has come, once per mebibyte and against the log's
// size, however the reading is split into lines.
TEST(ReadProgressTest, EachReadOfTheLogReportsOncePerMebibyte) {
    const std::vector<std::pair<const char*, std::function<void(AnalysisBench&)>>> reads = {
        {"date lists",
         [](AnalysisBench& bench) {
             bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList());
         }},
        {"analysis", [](AnalysisBench& bench) { bench.readLog.Analyse("", ""); }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        AnalysisBench bench;
        const std::string log = LargeLog();
        bench.WriteLog(log);

        read(bench);

        const std::vector<HeadlessWindow::Progress>& shown = bench.window.ProgressShown();
        ASSERT_EQ(shown.size(), log.size() / kMiB);
        std::uint64_t bound = 0;
        for (const HeadlessWindow::Progress& progress : shown) {
            bound += kMiB;
            EXPECT_EQ(progress.total, log.size());
            EXPECT_GE(progress.done, bound);
            EXPECT_LT(progress.done, bound + 200);  // within a line of each mebibyte
        }
    }
}

TEST(ReadProgressTest, ASmallLogReportsNothing) {
    AnalysisBench bench;
    bench.WriteLog(LogLine(kMonday, "21:00", kDial));
    bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList());
    bench.readLog.Analyse("", "");
    EXPECT_TRUE(bench.window.ProgressShown().empty());
}

}  // namespace
}  // namespace quorvel::testing
