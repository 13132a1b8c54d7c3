#include "analysis/marked_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/date.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

constexpr std::size_t kKeep = kScanLineLength;

constexpr std::array<std::string_view, TokenSearch::kMaxTokens> kDefaultTokens = {
    kDial, "Connection established", kDial173, kHangup};

const TokenSearch& DefaultTokens() {
    static const TokenSearch tokens(kDefaultTokens);
    return tokens;
}

// A log of everything that reaches the line rules' corners: CR, LF and CR LF ends, empty and
// short lines, lines past 80 characters with tokens around the cut, broken dates and times,
// runs of one date and changes of it; now and then a 0x1A, and maybe a last line without a line
// end, or one longer than the small chunks that a 0x1A ends.
std::string VariedLog(unsigned seed, std::size_t lines) {
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t count) {
        return static_cast<std::size_t>(random() % count);
    };
    const std::vector<std::string> dates = {"03-16-1998", "03-16-1998", "03-16-1998", "03-17-1998",
                                            "02-30-1998", "xx-16-1998", " 3-16-1998"};
    const std::vector<std::string> times = {"10:00", "10:00", "23:59", " 9:05", "9 :05", "1a:00"};
    const std::vector<std::string> events = {
        std::string(kDial),
        std::string(kConnect),
        std::string(kDial173),
        std::string(kHangup),
        std::string(kOther),
        std::string(kOther),
        "Recv: OK",
        std::string(50, 'x') + std::string(kHangup),  // ends past the 80 characters kept
        std::string(30, 'y') + std::string(kDial),
        std::string(200, 'z')};
    const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\r", "\n", "\r\r\n"};
    std::string log;
    for (std::size_t i = 0; i < lines; ++i) {
        switch (pick(12)) {
            case 0:
                log += std::string(pick(3), ' ') + ends[pick(ends.size())];
                break;
            case 1:
                log += dates[pick(dates.size())].substr(0, pick(11)) + ends[pick(ends.size())];
                break;
            default:
                log += dates[pick(dates.size())] + " " + times[pick(times.size())] + ":50.55 - " +
                       events[pick(events.size())] + ends[pick(ends.size())];
        }
        if (pick(400) == 0) {
            log += '\x1A';
        }
    }
    const std::string lastLine = "03-16-1998 10:00:50.55 - " + std::string(kDial);
    switch (pick(3)) {
        case 0:
            log += lastLine;
            break;
        case 1:
            log += lastLine + std::string(200, 'z') + '\x1A';
            break;
        default:
            break;
    }
    return log;
}

struct ReferenceLine {
    std::string text;
    std::size_t token;
    std::uint64_t offset;
    std::uint64_t repeats = 0;
};

// Every line as TextFile::NextLine gives it, and where the lines end.
std::vector<ReferenceLine> ReferenceLines(const std::filesystem::path& path, std::uint64_t& end) {
    TextFile file;
    EXPECT_EQ(file.Open(path, 'r'), 0);
    std::vector<ReferenceLine> lines;
    std::string_view line;
    for (std::uint64_t offset = 0; file.NextLine(line, kKeep); offset = file.Position()) {
        lines.push_back({std::string(line), FirstTokenIn(kDefaultTokens, line), offset});
    }
    end = file.Position();
    return lines;
}

bool IsDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A line whose ParseLine may do something that the line before did not already do.
bool MustBeGiven(const std::vector<ReferenceLine>& lines, std::size_t i) {
    const std::string& line = lines[i].text;
    if (lines[i].token != TokenSearch::kNotFound || i == 0 || line.size() < 16 ||
        lines[i - 1].text.size() < 16 || line.compare(0, 10, lines[i - 1].text, 0, 10) != 0) {
        return true;
    }
    const std::string_view date(line.data(), 10);
    if (!IsDigits(date.substr(0, 2)) || !IsDigits(date.substr(3, 2)) ||
        !IsDigits(date.substr(6, 4)) ||
        !IsValidDate(std::stoi(std::string(date.substr(6, 4))),
                     std::stoi(std::string(date.substr(0, 2))),
                     std::stoi(std::string(date.substr(3, 2))))) {
        return true;
    }
    return !IsDigits(line.substr(11, 2)) || !IsDigits(line.substr(14, 2));
}

struct GatheredLines final : TokenLinesSink {
    void Write(std::string_view lines) override { text += lines; }
    std::string text;
};

// What MarkedLines gives for the log at `path`, read in `chunking`.
struct MarkedLog {
    std::vector<ReferenceLine> lines;
    std::uint64_t end = 0;
    std::uint64_t lastLineStart = 0;
    std::string tokenLines;
};

MarkedLog AllMarked(const std::filesystem::path& path, const LogChunking& chunking) {
    TextFile file;
    EXPECT_EQ(file.Open(path, 'r'), 0);
    GatheredLines gathered;
    MarkedLog log;
    {
        MarkedLines marked(file, &DefaultTokens(), kKeep, chunking, &gathered);
        MarkedLine line;
        while (marked.Next(line)) {
            log.lines.push_back({std::string(line.text), line.token, line.offset, line.repeats});
        }
        log.end = marked.End();
        log.lastLineStart = marked.LastLineStart();
    }
    log.tokenLines = gathered.text;
    return log;
}

std::vector<LogChunking> Chunkings() {
    std::vector<LogChunking> chunkings;
    for (const std::size_t bytes : {1, 2, 3, 7, 16, 63, 64, 65, 100, 4096}) {
        chunkings.push_back({bytes, 0, 0});
    }
    for (const std::size_t bytes : {5, 64, 1000}) {
        chunkings.push_back({bytes, 3, 0});
    }
    return chunkings;
}

std::string Describe(const LogChunking& chunking) {
    return "chunks of " + std::to_string(chunking.chunkBytes) + " bytes, " +
           std::to_string(chunking.threads) + " threads";
}

TEST(MarkedLinesTest, GivesEveryLineThatMattersWhereverTheChunksEnd) {
    ScratchDirectory directory;
    const std::filesystem::path path = directory.Path() / "modemlog.txt";
    for (unsigned seed = 1; seed <= 12; ++seed) {
        WriteFileBytes(path, VariedLog(seed, 150));
        std::uint64_t referenceEnd = 0;
        const std::vector<ReferenceLine> reference = ReferenceLines(path, referenceEnd);
        std::string referenceTokenLines;
        for (const ReferenceLine& line : reference) {
            if (line.token != TokenSearch::kNotFound) {
                referenceTokenLines += line.text + "\r\n";
            }
        }
        for (const LogChunking& chunking : Chunkings()) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(chunking));
            const MarkedLog marked = AllMarked(path, chunking);
            EXPECT_EQ(marked.end, referenceEnd);
            EXPECT_EQ(marked.tokenLines, referenceTokenLines);
            EXPECT_EQ(marked.lastLineStart, reference.empty() ? 0 : reference.back().offset);
            std::set<std::uint64_t> given;
            std::size_t r = 0;
            for (const ReferenceLine& line : marked.lines) {
                while (r < reference.size() && reference[r].offset < line.offset) {
                    ++r;
                }
                ASSERT_LT(r, reference.size()) << "a line past the end at " << line.offset;
                ASSERT_EQ(reference[r].offset, line.offset) << "not a line start";
                EXPECT_EQ(line.text, reference[r].text);
                EXPECT_EQ(line.token, reference[r].token);
                given.insert(line.offset);
                // The repeats are the lines right after it, each the same text without a token.
                for (std::uint64_t k = 1; k <= line.repeats; ++k) {
                    ASSERT_LT(r + k, reference.size()) << "repeats past the end at " << line.offset;
                    EXPECT_EQ(reference[r + k].text, line.text) << "at " << reference[r + k].offset;
                    EXPECT_EQ(reference[r + k].token, TokenSearch::kNotFound);
                    given.insert(reference[r + k].offset);
                }
            }
            for (std::size_t i = 0; i < reference.size(); ++i) {
                if (MustBeGiven(reference, i)) {
                    EXPECT_TRUE(given.count(reference[i].offset) == 1)
                        << "left out: [" << reference[i].text << "] at " << reference[i].offset;
                }
            }
        }
    }
}

// What the date lists and the analysis of `log` read in `chunking` leave: the lines, the date
// list, the totals and the temporary file.
auto FirstShowOf(const std::string& log, const LogChunking& chunking) {
    AnalysisBench bench;
    bench.readLog.LogChunks = chunking;
    bench.WriteLog(log);
    bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList());
    bench.readLog.Analyse(bench.window.FromList().SelectedText(),
                          bench.window.ToList().SelectedText());
    std::vector<std::string> entries;
    for (int i = 0; i < bench.window.FromList().Count(); ++i) {
        entries.push_back(bench.window.FromList().Text(i));
    }
    const TTotals& totals = bench.readLog.Totals;
    return std::make_tuple(bench.window.Lines(), entries, totals.Dials, totals.Connects,
                           totals.DayCalls, totals.DialTotal.Value(), totals.MinutesTotal.Value(),
                           ReadFileBytes(bench.tempPath()));
}

// A chunk of more short lines than one round of marking keeps is marked for its tokens once,
// and each later round must find them at its own lines' places.
TEST(MarkedLinesTest, LaterRoundsOfAChunkFindTheirOwnTokens) {
    ScratchDirectory directory;
    const std::filesystem::path path = directory.Path() / "modemlog.txt";
    std::string log;
    for (int i = 0; i < 30000; ++i) {
        log += i % 7 == 0   ? std::string(i % 3, '-') + std::string(kDial)
               : i % 5 == 0 ? "x" + std::string(kHangup)
                            : "D" + std::to_string(i % 10);
        log += "\r\n";
    }
    WriteFileBytes(path, log);
    std::uint64_t referenceEnd = 0;
    const std::vector<ReferenceLine> reference = ReferenceLines(path, referenceEnd);
    for (const LogChunking& chunking : {LogChunking{1 << 20, 0, 0}, LogChunking{64 << 10, 2, 0}}) {
        SCOPED_TRACE(Describe(chunking));
        const MarkedLog marked = AllMarked(path, chunking);
        // Lines of under 16 characters that differ from the one before are all given.
        ASSERT_EQ(marked.lines.size(), reference.size());
        for (std::size_t i = 0; i < marked.lines.size(); ++i) {
            ASSERT_EQ(marked.lines[i].token, reference[i].token) << "line " << i;
        }
        EXPECT_EQ(marked.end, referenceEnd);
    }
}

TEST(MarkedLinesTest, ScanAndDateListsComeOutTheSameWhateverTheChunks) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::string log = VariedLog(seed + 100, 200);
        const auto expected = FirstShowOf(log, {});
        for (const LogChunking& chunking : Chunkings()) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + Describe(chunking));
            EXPECT_TRUE(FirstShowOf(log, chunking) == expected);
        }
    }
}

// Runs of one broken line, each of its kind, between calls: read in chunks of one byte (two for
// the date lists), which hold one line start at most, no line is a repeat, so each run must
// come out as each of its lines alone would.
TEST(MarkedLinesTest, RepeatedBrokenLinesComeOutAsEachLineAlone) {
    const std::vector<std::string> broken = {"",
                                             "03-16",
                                             "xx-16-1998 10:00:50.55 - " + std::string(kOther),
                                             "03-16-1998 1a:00:50.55 - " + std::string(kOther),
                                             "03-16-1998 10:b0:50.55 - " + std::string(kOther),
                                             "02-30-1998 10:00:50.55 - " + std::string(kOther)};
    std::string log;
    for (std::size_t kind = 0; kind < broken.size(); ++kind) {
        log += LogLine(kMonday, "10:0" + std::to_string(kind), kDial);
        log += LogLine(kMonday, "10:0" + std::to_string(kind), kConnect);
        for (int i = 0; i < 40; ++i) {
            // Two bytes at least, for the chunks of the reference.
            log += broken[kind] + (i % 3 == 0 && !broken[kind].empty() ? "\n" : "\r\n");
        }
        log += LogLine(kMonday, "10:3" + std::to_string(kind), kHangup);
    }
    const auto lineByLine = FirstShowOf(log, {1, 0, 0});
    EXPECT_GT(std::get<0>(lineByLine).size(), 40u * 2 * broken.size());
    for (const LogChunking& chunking : {LogChunking{}, LogChunking{4096, 3, 0}}) {
        SCOPED_TRACE(Describe(chunking));
        EXPECT_TRUE(FirstShowOf(log, chunking) == lineByLine);
    }
}

TEST(MarkedLinesTest, ReadsWhatIsAppendedWhileItReads) {
    ScratchDirectory directory;
    const std::filesystem::path path = directory.Path() / "modemlog.txt";
    const std::string first = LogLine(kMonday, "10:00", kDial) + LogLine(kTuesday, "10:01", kDial);
    const std::string appended = LogLine(kSunday, "11:00", kHangup);
    for (const LogChunking& chunking : {LogChunking{16, 0, 0}, LogChunking{16, 3, 0}}) {
        SCOPED_TRACE(Describe(chunking));
        WriteFileBytes(path, first);
        TextFile file;
        ASSERT_EQ(file.Open(path, 'r'), 0);
        // Lines kept to their time fields, so that the first chunk's read stops before the end.
        MarkedLines marked(file, &DefaultTokens(), 16, chunking);
        MarkedLine line;
        ASSERT_TRUE(marked.Next(line));
        EXPECT_EQ(line.offset, 0u);
        std::ofstream(path, std::ios::binary | std::ios::app) << appended;
        std::vector<std::uint64_t> offsets;
        while (marked.Next(line)) {
            offsets.push_back(line.offset);
        }
        // Without threads every chunk is read when it is reached; threads may have met the old
        // end before the append. Either way the lines end where the reading saw the file end.
        if (chunking.threads == 0) {
            EXPECT_EQ(marked.End(), first.size() + appended.size());
        }
        ASSERT_TRUE(marked.End() == first.size() || marked.End() == first.size() + appended.size())
            << marked.End();
        std::vector<std::uint64_t> expected = {first.size() / 2};
        if (marked.End() > first.size()) {
            expected.push_back(first.size());
        }
        EXPECT_EQ(offsets, expected);
    }
}

TEST(MarkedLinesTest, AReadFailureReachesTheReaderAfterTheLinesBeforeIt) {
    AnalysisBench bench;
    std::string log;
    for (int minute = 10; minute < 50; ++minute) {
        log += LogLine(kMonday, "10:" + std::to_string(minute), kDial);
    }
    bench.WriteLog(log);
    const std::size_t lineBytes = log.size() / 40;
    int reads = 0;
    const std::filesystem::path path = bench.logPath();
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& file) {
            return operation == FileOperation::Read && file == path && ++reads == 3 ? EIO : 0;
        });
    TextFile file(bench.faults);
    ASSERT_EQ(file.Open(path, 'r'), 0);
    // Chunks of four lines each, on three threads: the third chunk's read fails.
    MarkedLines marked(file, &DefaultTokens(), kKeep, {4 * lineBytes, 3, 0});
    MarkedLine line;
    int given = 0;
    try {
        while (marked.Next(line)) {
            ++given;
        }
        ADD_FAILURE() << "no failure";
    } catch (const InOutError& failure) {
        EXPECT_STREQ(failure.what(), std::strerror(EIO));
    }
    EXPECT_EQ(given, 8);
}

}  // namespace
}  // namespace quorvel::testing
