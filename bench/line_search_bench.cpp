// A step of the information window's find bar through five million lines.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "window/line_search.h"
#include "window/line_store.h"

namespace quorvel {
namespace {

constexpr std::size_t kLineCount = 5'000'000;

// Lines as an analysis with extended information writes them; the last one alone holds
// "Hanging up".
const LineStore& FiveMillionLines() {
    static const LineStore store = [] {
        const std::string shapes[] = {
            "Monday, March 2, 1998:", "0'7\" exp. time and 0'11\" cheap time:",
            "03-02-1998 : 19:23-19:40 = 7,25", ""};
        LineStore lines;
        for (std::size_t i = 0; i + 1 < kLineCount; ++i) {
            lines.Append(shapes[i % 4]);
        }
        lines.Append("03-02-1998 21:47:00.00 - Hanging up the modem.");
        return lines;
    }();
    return store;
}

std::int64_t BytesOf(const LineStore& store) {
    std::size_t bytes = 0;
    for (std::size_t run = 0; run < store.RunCount(); ++run) {
        bytes += store.RunAt(run).bytes.size();
    }
    return static_cast<std::int64_t>(bytes);
}

// From the first line down: a text that is nowhere goes through every line and back to the
// top, one that is in the last line only through every line once.
void FindNext(benchmark::State& state, std::string_view text) {
    const LineStore& store = FiveMillionLines();
    const LineSearch search(text);
    for (auto _ : state) {
        std::optional<LineMatch> match = search.Next(store, store.Count(), {0, 0});
        benchmark::DoNotOptimize(match);
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(store));
}
BENCHMARK_CAPTURE(FindNext, not_found, std::string_view("no such text"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindNext, last_line, std::string_view("hanging up"))
    ->Unit(benchmark::kMillisecond);
// Two letters let the search skip at most two bytes at a time.
BENCHMARK_CAPTURE(FindNext, two_letters_not_found, std::string_view("qz"))
    ->Unit(benchmark::kMillisecond);

// From the last line up, past the top and round to the last line again.
void FindPrevious(benchmark::State& state, std::string_view text) {
    const LineStore& store = FiveMillionLines();
    const LineSearch search(text);
    for (auto _ : state) {
        std::optional<LineMatch> match =
            search.Previous(store, store.Count(), {store.Count() - 1, 0});
        benchmark::DoNotOptimize(match);
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(store));
}
BENCHMARK_CAPTURE(FindPrevious, not_found, std::string_view("no such text"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindPrevious, wrapping_to_the_last_line, std::string_view("hanging up"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
