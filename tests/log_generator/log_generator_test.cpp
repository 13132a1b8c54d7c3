#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "log_generator/call_log.h"
#include "log_generator/demo_log.h"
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
