#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "log_generator/call_log.h"
#include "platform/file_faults.h"
#include "platform/interruption.h"
#include "tests/analysis/analysis_support.h"
#include "tests/reduction/reducing_bench.h"
#include "tests/support/planned_interruption.h"

namespace quorvel::testing {
namespace {

// A window whose progress display raises a signal once the read has come `at` bytes far.
class InterruptingWindow : public HeadlessWindow {
public:
    void ShowProgress(std::uint64_t done, std::uint64_t total) override {
        HeadlessWindow::ShowProgress(done, total);
        if (at && done >= *at && !raised) {
            raised = true;
            if (onRaise) {
                onRaise();
            }
            interruption.Raise(SIGTERM);
        }
    }

    PlannedInterruption interruption;
    std::optional<std::uint64_t> at;  // none: raised before the run
    std::function<void()> onRaise;
    bool raised = false;
};

struct InterruptCase {
    const char* name;
    std::optional<std::uint64_t> at = std::nullopt;  // none: before the first line
    bool reduce = true;
    // Another program puts a file of its own where the temporary file was.
    bool tempReplaced = false;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class InterruptedScanTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptedScanTest, LeavesTheLogAsItWasAndNothingBesideIt) {
    const InterruptCase& c = GetParam();
    ScratchDirectory directory;
    InterruptingWindow window;
    UseDefaultSettings(window.MutableSettings(), directory.Path());
    window.MutableSettings().ReduceSize = c.reduce;
    TReadLog readLog(window);
    readLog.Init();
    // Over three mebibytes, so that the scan asks at two of them.
    const std::string log = generator::CallLog(5, 14000);
    const std::filesystem::path logPath = window.CurrentSettings().ModemLogPath;
    const std::filesystem::path tempPath = window.CurrentSettings().TempFilePath;
    WriteFileBytes(logPath, log);
    window.at = c.at;
    if (c.tempReplaced) {
        window.onRaise = [&] {
            std::filesystem::rename(tempPath, directory / "moved-away.txt");
            WriteFileBytes(tempPath, "another program's");
        };
    }
    if (!c.at) {
        window.interruption.Raise(SIGTERM);
    }

    try {
        readLog.Analyse("", "");
        FAIL() << "the run was not interrupted";
    } catch (const Interrupted& interrupted) {
        EXPECT_EQ(interrupted.Signal(), SIGTERM);
    }

    EXPECT_EQ(ReadFileBytes(logPath), log);
    std::set<std::string> left = {"modemlog.txt"};
    if (c.tempReplaced) {
        left.insert({"moved-away.txt", "tempfile.txt"});
        EXPECT_EQ(ReadFileBytes(tempPath), "another program's");
    }
    EXPECT_EQ(FilesIn(directory.Path()), left);
    EXPECT_FALSE(window.IsHourglassOn());
    EXPECT_TRUE(window.Messages().empty());

    // Nothing of the stopped run stands in the way of the next one.
    window.interruption.Raise(0);
    window.at.reset();
    readLog.Analyse("", "");
    EXPECT_TRUE(window.Messages().empty());
    EXPECT_EQ(ReadFileBytes(logPath).size() < log.size(), c.reduce);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedScanTest,
    ::testing::Values(
        InterruptCase{.name = "before the first line"},
        InterruptCase{.name = "at the second mebibyte", .at = 2u << 20},
        InterruptCase{.name = "keeping the log", .at = 2u << 20, .reduce = false},
        InterruptCase{.name = "with the tempfile replaced", .at = 2u << 20, .tempReplaced = true}),
    [](const ::testing::TestParamInfo<InterruptCase>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Reading a device that never ends and holds no line end: the signal raised as its third chunk
// is read still stops the run, in the date lists' pass and in the scan alike.
class SignalAtThirdRead : public FileFaults {
public:
    explicit SignalAtThirdRead(PlannedInterruption& interruption) : interruption_(interruption) {}

    int ErrorFor(FileOperation operation, const std::filesystem::path&) const override {
        if (operation == FileOperation::Read && ++reads_ == 3) {
            interruption_.Raise(SIGINT);
        }
        return 0;
    }

private:
    PlannedInterruption& interruption_;
    mutable int reads_ = 0;
};

TEST(InterruptedScanTest, AnEndlessDeviceAsTheLogStopsAtTheSignal) {
    for (const bool firstShow : {true, false}) {
        ScratchDirectory directory;
        HeadlessWindow window;
        UseDefaultSettings(window.MutableSettings(), directory.Path());
        window.MutableSettings().ModemLogPath = "/dev/zero";
        PlannedInterruption interruption;
        const SignalAtThirdRead faults(interruption);
        TReadLog readLog(window, faults);
        readLog.Init();
        try {
            if (firstShow) {
                readLog.FillDateLists(window.FromList(), window.ToList());
            } else {
                readLog.Analyse("", "");
            }
            FAIL() << "the read of /dev/zero was not interrupted";
        } catch (const Interrupted& interrupted) {
            EXPECT_EQ(interrupted.Signal(), SIGINT);
        }
        EXPECT_TRUE(window.Messages().empty());
    }
}

// A signal between the end of the scan and the commit still stops the run with the log as it
// was: the commit is where there is no way back.
TEST(InterruptedScanTest, ASignalAfterTheScanStopsBeforeTheCommit) {
    ReducingBench bench;
    PlannedInterruption interruption;
    const ScopedFaults faults(bench.faults,
                              [&](FileOperation operation, const std::filesystem::path& path) {
                                  if (bench.EndsTheScan(operation, path)) {
                                      interruption.Raise(SIGHUP);
                                  }
                                  return 0;
                              });

    EXPECT_THROW(bench.readLog.Analyse(kMon, kMon), Interrupted);

    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(FilesIn(bench.directory.Path()), std::set<std::string>{"modemlog.txt"});
    EXPECT_TRUE(bench.window.Messages().empty());
}

}  // namespace
}  // namespace quorvel::testing
