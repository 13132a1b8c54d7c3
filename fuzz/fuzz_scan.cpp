// A whole first show's worth of analysis (date lists, then Analyse over the selected window) on
// any log with any four token texts, without and with reduction. Input: the dialing, connect,
// *173* and hang-up tokens, each ended by a backslash and one more character, then the log.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/read_log.h"
#include "fuzz/fuzz_support.h"
#include "ui/headless_window.h"
#include "ui/settings_file.h"

namespace {

constexpr std::size_t kLongestToken = 100;

struct Run {
    std::string temp;  // the temporary file after the run, or the log when it was reduced
    quorvel::TTotals totals;
};

Run AnalyseOnce(quorvel::HeadlessWindow& window, bool reduce) {
    window.MutableSettings().ReduceSize = reduce;
    window.ClearLines();
    quorvel::TReadLog readLog(window);
    readLog.Init();
    readLog.FillDateLists(window.FromList(), window.ToList());
    readLog.Analyse(window.FromList().SelectedText(), window.ToList().SelectedText());
    const quorvel::Settings& settings = window.CurrentSettings();
    return {quorvel::fuzz::ReadBytes(reduce ? settings.ModemLogPath : settings.TempFilePath),
            readLog.Totals};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fuzz = quorvel::fuzz;
    FuzzedDataProvider input(data, size);
    quorvel::HeadlessWindow window;
    quorvel::Settings& settings = window.MutableSettings();
    quorvel::LoadSettings(
        settings, quorvel::SettingsLocation::InDirectory(fuzz::ScratchDirectory() / "no-settings"));
    settings.DialingToken = input.ConsumeRandomLengthString(kLongestToken);
    settings.ConnectToken = input.ConsumeRandomLengthString(kLongestToken);
    settings.Token173 = input.ConsumeRandomLengthString(kLongestToken);
    settings.HangupToken = input.ConsumeRandomLengthString(kLongestToken);
    const std::string log = input.ConsumeRemainingBytesAsString();
    settings.ModemLogPath = (fuzz::ScratchDirectory() / "modemlog.txt").string();
    settings.TempFilePath = (fuzz::ScratchDirectory() / "tempfile.txt").string();
    fuzz::WriteBytes(settings.ModemLogPath, log);

    const Run kept = AnalyseOnce(window, false);
    if (fuzz::ReadBytes(settings.ModemLogPath) != log) {
        fuzz::Fail("the log changed without reduction");
    }
    if (!window.Messages().empty()) {
        fuzz::Fail("a message box on a readable log and a writable temporary file");
    }
    const Run reduced = AnalyseOnce(window, true);
    if (reduced.temp != kept.temp) {
        fuzz::Fail("the reduced log is not the temporary file of the same scan");
    }
    if (reduced.totals.Dials != kept.totals.Dials ||
        reduced.totals.Connects != kept.totals.Connects ||
        reduced.totals.DayCalls != kept.totals.DayCalls ||
        !(reduced.totals.DialTotal == kept.totals.DialTotal) ||
        !(reduced.totals.MinutesTotal == kept.totals.MinutesTotal)) {
        fuzz::Fail("reducing the log changed the totals of the run that reduced it");
    }
    // A reduced log holds only token lines, each short enough to be kept whole.
    if (AnalyseOnce(window, true).temp != reduced.temp) {
        fuzz::Fail("reducing a reduced log changed it");
    }
    if (!window.Messages().empty()) {
        fuzz::Fail("a message box on a readable log and a writable temporary file");
    }
    return 0;
}
