// The date lists, then three runs over the range they select (keeping the log, reducing it,
// reducing it again), on any log with any four token texts. Input: the dialing, connect, *173*
// and hang-up tokens, each ended by a backslash and one more character, then the log.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/read_log.h"
#include "fuzz/fuzz_support.h"
#include "settings/settings_file.h"
#include "tests/support/headless_window.h"

namespace {

namespace fuzz = quorvel::fuzz;

constexpr std::size_t kLongestToken = 100;

// Loaded once: a missing settings file gives the same defaults every time.
const quorvel::Settings& DefaultSettings() {
    static const quorvel::Settings settings = [] {
        quorvel::Settings loaded;
        quorvel::LoadSettings(loaded, quorvel::SettingsLocation::InDirectory(
                                          fuzz::ScratchDirectory() / "no-settings"));
        return loaded;
    }();
    return settings;
}

struct Run {
    std::string temp;  // the temporary file after the run, or the log when it was reduced
    quorvel::TTotals totals;
    std::vector<std::string> lines;  // the information window's
};

// One Recalculate of the window over the range that the date lists selected.
Run Recalculate(quorvel::HeadlessWindow& window, quorvel::TReadLog& readLog, bool reduce) {
    window.MutableSettings().ReduceSize = reduce;
    window.ClearLines();
    readLog.Analyse(window.FromList().SelectedText(), window.ToList().SelectedText());
    const quorvel::Settings& settings = window.CurrentSettings();
    return {fuzz::ReadBytes(reduce ? settings.ModemLogPath : settings.TempFilePath), readLog.Totals,
            window.Lines()};
}

// The reduced log that the scan's temporary file `temp` gives for `log`: the token lines, then,
// as they are, the bytes the scan did not read as a finished line: from a 0x1A on, or a last
// line that has no line end yet (then left out of the token lines).
std::string ReducedLog(const std::string& log, std::string temp) {
    const std::size_t stop = std::min(log.find('\x1A'), log.size());
    std::size_t rest = stop;
    if (stop > 0 && log[stop - 1] != '\r' && log[stop - 1] != '\n') {
        const std::size_t lineEnd = log.find_last_of("\r\n", stop - 1);
        rest = lineEnd == std::string::npos ? 0 : lineEnd + 1;
        const std::string kept =
            log.substr(rest, std::min(stop - rest, quorvel::kScanLineLength)) + "\r\n";
        // Only a whole last line of the temporary file: a cut long line may end alike.
        if (temp.size() >= kept.size() &&
            temp.compare(temp.size() - kept.size(), kept.size(), kept) == 0 &&
            (temp.size() == kept.size() || temp[temp.size() - kept.size() - 1] == '\n')) {
            temp.resize(temp.size() - kept.size());
        }
    }
    return temp + log.substr(rest);
}

bool SameTotals(const quorvel::TTotals& a, const quorvel::TTotals& b) {
    return a.Dials == b.Dials && a.Connects == b.Connects && a.DayCalls == b.DayCalls &&
           a.DialTotal == b.DialTotal && a.MinutesTotal == b.MinutesTotal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    quorvel::HeadlessWindow window;
    quorvel::Settings& settings = window.MutableSettings();
    settings = DefaultSettings();
    settings.DialingToken = input.ConsumeRandomLengthString(kLongestToken);
    settings.ConnectToken = input.ConsumeRandomLengthString(kLongestToken);
    settings.Token173 = input.ConsumeRandomLengthString(kLongestToken);
    settings.HangupToken = input.ConsumeRandomLengthString(kLongestToken);
    const std::string log = input.ConsumeRemainingBytesAsString();
    settings.ModemLogPath = (fuzz::ScratchDirectory() / "modemlog.txt").string();
    settings.TempFilePath = (fuzz::ScratchDirectory() / "tempfile.txt").string();
    fuzz::WriteBytes(settings.ModemLogPath, log);

    quorvel::TReadLog readLog(window);
    readLog.Init();
    readLog.FillDateLists(window.FromList(), window.ToList());
    const Run kept = Recalculate(window, readLog, false);
    if (fuzz::ReadBytes(settings.ModemLogPath) != log) {
        fuzz::Fail("the log changed without reduction");
    }
    // Chunks of a few bytes on threads put chunk ends everywhere; nothing may change.
    readLog.LogChunks = {7, 2, 0};
    const Run chunked = Recalculate(window, readLog, false);
    readLog.LogChunks = {};
    if (chunked.temp != kept.temp || chunked.lines != kept.lines ||
        !SameTotals(chunked.totals, kept.totals)) {
        fuzz::Fail("reading the log in small chunks on threads changed the run");
    }
    // The product's own rule for tokens: what follows checks the scan against it.
    const bool reductionOff = quorvel::CanNeverMatch(settings.DialingToken) ||
                              quorvel::CanNeverMatch(settings.ConnectToken) ||
                              quorvel::CanNeverMatch(settings.Token173) ||
                              quorvel::CanNeverMatch(settings.HangupToken);
    const Run reduced = Recalculate(window, readLog, true);
    if (reduced.temp != (reductionOff ? log : ReducedLog(log, kept.temp))) {
        fuzz::Fail("the reduced log is not the temporary file of the same scan and the rest");
    }
    if (!SameTotals(reduced.totals, kept.totals)) {
        fuzz::Fail("reducing the log changed the totals of the run that reduced it");
    }
    // A reduced log holds only token lines, each short enough to be kept whole.
    if (Recalculate(window, readLog, true).temp != reduced.temp) {
        fuzz::Fail("reducing a reduced log changed it");
    }
    // One message for each reduction that a token turned off.
    if (window.Messages().size() != (reductionOff ? 2u : 0u)) {
        fuzz::Fail("a message box on a readable log and a writable temporary file");
    }
    return 0;
}
