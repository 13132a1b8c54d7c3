#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "log_generator/call_log.h"
#include "log_generator/demo_log.h"
#include "log_generator/dense_log.h"
#include "log_generator/large_log.h"
#include "tests/support/scratch_directory.h"

namespace quorvel::generator {
namespace {

// FNV-1a: enough to tell whether the bytes of a log changed.
std::uint64_t Digest(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    return hash;
}

std::string LargeLogText(std::uint64_t seed, std::uint64_t size) {
    std::string log;
    const std::uint64_t written =
        LargeLog(seed, size).Write([&log](std::string_view chunk) { log += chunk; });
    EXPECT_EQ(written, log.size());
    return log;
}

// The screenshots, the tests of the reports and scripts/run use the committed demo log.
TEST(LogGeneratorTest, FourWeeksOfTheDemoLogAreTheCommittedDemoLog) {
    EXPECT_EQ(DemoLog(28), testing::ReadFileBytes(QUORVEL_DEMO_LOG));
}

// The digests of the logs that the benchmarks and the tests were measured and written on:
// scripts/bench compares its figures with those of earlier commits on the same bytes.
TEST(LogGeneratorTest, LogsKeepTheirBytes) {
    const std::string large = LargeLogText(1, 1 << 20);
    EXPECT_EQ(large.size(), 1048623u);
    EXPECT_EQ(Digest(large), 0xfbdbab369bc26588u);
    const std::string calls = CallLog(7, 200);
    EXPECT_EQ(calls.size(), 46409u);
    EXPECT_EQ(Digest(calls), 0x3e8d43bba02f09d7u);
}

std::string DenseLogText(std::uint64_t seed, std::uint64_t callsPerDay, std::uint64_t size) {
    std::string log;
    const std::uint64_t written =
        DenseLog(seed, callsPerDay, size).Write([&log](std::string_view chunk) { log += chunk; });
    EXPECT_EQ(written, log.size());
    return log;
}

// What scripts/bench needs of the dense log: the calls a day it was asked for, about one line
// in four with a default token, and the same bytes for the same seed.
TEST(LogGeneratorTest, DenseLogHasItsCallsADayAndATokenInEveryFourthLine) {
    for (const std::uint64_t callsPerDay : {20u, 40u}) {
        SCOPED_TRACE(callsPerDay);
        const std::string log = DenseLogText(2, callsPerDay, 4 << 20);
        std::size_t lines = 0;
        std::size_t tokenLines = 0;
        std::size_t connects = 0;
        std::set<std::string> days;
        for (std::size_t start = 0; start < log.size();) {
            const std::size_t end = log.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            const std::string_view line(log.data() + start, end - start);
            ++lines;
            days.emplace(line.substr(0, 10));
            const bool connect = line.find("Connection established") != std::string_view::npos;
            connects += connect ? 1 : 0;
            bool hasToken = connect;
            for (const std::string_view token :
                 {"Dialing", "Send: ATDT*###*(##)######", "Hanging up the modem."}) {
                hasToken = hasToken || line.find(token) != std::string_view::npos;
            }
            tokenLines += hasToken ? 1 : 0;
            start = end + 2;
        }
        const double perDay = static_cast<double>(connects) / static_cast<double>(days.size());
        EXPECT_GT(perDay, 0.8 * static_cast<double>(callsPerDay));
        EXPECT_LT(perDay, 1.2 * static_cast<double>(callsPerDay));
        EXPECT_GT(tokenLines * 5, lines);
        EXPECT_LT(tokenLines * 3, lines);
    }
    const std::string pinned = DenseLogText(1, 20, 1 << 20);
    EXPECT_EQ(pinned.size(), 1048613u);
    EXPECT_EQ(Digest(pinned), 0x453ce9d485caa7fau);
}

TEST(LogGeneratorTest, LargeLogEndsWithTheWholeLineThatReachesItsSize) {
    for (const std::uint64_t size : {1u, 1000u, 123457u}) {
        SCOPED_TRACE(size);
        const std::string log = LargeLogText(3, size);
        ASSERT_GE(log.size(), size);
        ASSERT_TRUE(log.ends_with("\r\n"));
        const std::size_t lastLineStart = log.rfind('\n', log.size() - 2) + 1;
        EXPECT_LT(lastLineStart, size);
        EXPECT_EQ(LargeLogText(3, size), log);
    }
    EXPECT_EQ(LargeLogText(3, 0), "");
}

}  // namespace
}  // namespace quorvel::generator
