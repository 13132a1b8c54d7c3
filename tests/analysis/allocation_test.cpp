#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/analysis/analysis_support.h"

namespace {

// Every allocation of the test binary, counted: the scan must not allocate per line. Atomic:
// the scan's marking threads allocate too.
std::atomic<long> allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

// Not inlined: g++ would then pair the free() with the new-expression and warn of a mismatch.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace quorvel::testing {
namespace {

TEST(AllocationTest, ParsingAValidLineAllocatesNothing) {
    HeadlessWindow window;
    TReadLog readLog(window);
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::string dateText;
    readLog.ParseLine("03-15-1998 21:16:50.55 - Dialing", hour, minute, dateText);
    const long before = allocations;
    for (int i = 0; i < 100; ++i) {
        readLog.ParseLine("03-15-1998 21:16:50.55 - Dialing", hour, minute, dateText);
        readLog.ParseLine("03-16-1998 21:17:50.55 - Recv: OK", hour, minute, dateText);
    }
    EXPECT_EQ(allocations, before);
}

// A scan of twice the lines allocates no more, as long as no call is priced.
TEST(AllocationTest, ScanAllocatesNothingPerLine) {
    const auto allocationsOfScan = [](int repeats) {
        AnalysisBench bench;
        std::string log;
        for (int i = 0; i < repeats; ++i) {
            log += LogLine(std::string(kMonday), "10:00", kDial) +
                   LogLine(std::string(kMonday), "10:00", kOther) +
                   LogLine(std::string(kTuesday), "10:01", kHangup);
        }
        bench.WriteLog(log);
        const long before = allocations;
        bench.readLog.Analyse(std::string(kMonday), std::string(kTuesday));
        return allocations - before;
    };
    EXPECT_EQ(allocationsOfScan(4000), allocationsOfScan(2000));
}

}  // namespace
}  // namespace quorvel::testing
