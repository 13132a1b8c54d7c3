#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "analysis/marked_lines.h"
#include "analysis/read_log.h"
#include "log_generator/large_log.h"
#include "platform/date.h"
#include "settings/settings_file.h"
#include "tests/support/headless_window.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

// An analyser over the default Settings, as a first start without a settings file gives them.
struct Analyser {
    explicit Analyser(bool extendedInfo) {
        LoadSettings(window.MutableSettings(), SettingsLocation::InDirectory(directory.Path()));
        window.SetExtInfoChecked(extendedInfo);
        readLog.Init();
        readLog.LogDate = EncodeDate(1998, 3, 16);  // a Monday: no cheap day
    }

    // Holds no settings file, so the defaults apply, and the scratch logs.
    testing::ScratchDirectory directory;
    HeadlessWindow window;
    TReadLog readLog{window};
};

void ParseLine(benchmark::State& state, std::string_view line) {
    Analyser analyser(false);
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::string dateText;
    for (auto _ : state) {
        analyser.readLog.ParseLine(line, hour, minute, dateText);
        benchmark::DoNotOptimize(dateText.data());
        analyser.window.ClearLines();
    }
}
BENCHMARK_CAPTURE(ParseLine, valid, std::string_view("03-15-1998 21:16:50.55 - Dialing."));
// No date and no time: a date-error line and an hours-error line each time.
BENCHMARK_CAPTURE(ParseLine, error, std::string_view("Modem log of the second line"));

void PriceCall(benchmark::State& state, TCallTimes times, bool extendedInfo) {
    Analyser analyser(extendedInfo);
    for (auto _ : state) {
        const Real48 price = analyser.readLog.PriceCall(times, false);
        benchmark::DoNotOptimize(price);
        analyser.readLog.CheapMinutes = 0;
        analyser.readLog.ExpMinutes = 0;
        analyser.readLog.FreeMinutes = 0;
        analyser.window.ClearLines();
    }
}
BENCHMARK_CAPTURE(PriceCall, short, TCallTimes{21, 5, 21, 7}, true);
BENCHMARK_CAPTURE(PriceCall, long, TCallTimes{7, 0, 6, 59}, true);  // 1440 minutes
BENCHMARK_CAPTURE(PriceCall, across_midnight, TCallTimes{23, 40, 0, 25}, true);
BENCHMARK_CAPTURE(PriceCall, extended_info_off, TCallTimes{7, 0, 6, 59}, false);

// The whole run over a generated log, without reduction: the figure to compare with reading
// the file at all.
std::filesystem::path GeneratedLog(const testing::ScratchDirectory& directory, std::int64_t size) {
    const auto log = directory.Path() / "modemlog.txt";
    std::ofstream file(log, std::ios::binary);
    generator::LargeLog(1, static_cast<std::uint64_t>(size)).Write([&file](std::string_view chunk) {
        file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    });
    return log;
}

void Analyse(benchmark::State& state) {
    Analyser analyser(false);
    const auto log = GeneratedLog(analyser.directory, state.range(0));
    Settings& settings = analyser.window.MutableSettings();
    settings.ModemLogPath = log.string();
    settings.TempFilePath = (analyser.directory.Path() / "tempfile.txt").string();
    settings.ReduceSize = false;
    for (auto _ : state) {
        analyser.window.ClearLines();
        analyser.readLog.Analyse("01-01-1996", "12-31-9999");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(log)));
}
BENCHMARK(Analyse)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// The whole run with reduction: the lock, the lease, the new log put on disk and renamed. The
// log is written anew before every run, outside the timing.
void AnalyseAndReduce(benchmark::State& state) {
    Analyser analyser(false);
    const auto log = analyser.directory.Path() / "modemlog.txt";
    std::string bytes;
    generator::LargeLog(1, static_cast<std::uint64_t>(state.range(0)))
        .Write([&bytes](std::string_view chunk) { bytes += chunk; });
    Settings& settings = analyser.window.MutableSettings();
    settings.ModemLogPath = log.string();
    settings.TempFilePath = (analyser.directory.Path() / "tempfile.txt").string();
    settings.ReduceSize = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(log, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        analyser.window.ClearLines();
        state.ResumeTiming();
        analyser.readLog.Analyse("01-01-1996", "12-31-9999");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(AnalyseAndReduce)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

// Reading and marking the lines of a generated log with the four default tokens, on the
// calling thread alone: what each marking thread does per byte.
void MarkLines(benchmark::State& state) {
    const testing::ScratchDirectory directory;
    const auto log = GeneratedLog(directory, state.range(0));
    const TokenSearch tokens({"Dialing", "Connection established", "Send: ATDT*###*(##)######",
                              "Hanging up the modem."});
    for (auto _ : state) {
        TextFile file;
        file.Open(log, 'r');
        MarkedLines lines(file, &tokens, kScanLineLength, {256 * 1024, 0, 0});
        MarkedLine line;
        std::size_t count = 0;
        while (lines.Next(line)) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(log)));
}
BENCHMARK(MarkLines)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
