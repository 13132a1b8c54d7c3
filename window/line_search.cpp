/*
 * Searches the runs of a LineStore with a skip table, so that most bytes need not be compared. The
 * constructor folds the text to lower case and fills the table; FindIn uses both on plain bytes,
 * FirstInRun drops hits that cross a line end, and LastInRun repeats FirstInRun to keep the last
 * hit. Next and Previous clamp the starting place, walk the runs from there in their direction,
 * and then walk in from the far end to wrap around.
 */
#include "window/line_search.h"

#include <algorithm>

namespace quorvel {
namespace {

unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The run's bytes up to the end of line `lineCount` - 1.
std::string_view SearchedBytes(const LineStore& store, std::size_t run, std::size_t lineCount) {
    const LineStore::Run bytes = store.RunAt(run);
    if (bytes.firstLine + bytes.lineCount <= lineCount) {
        return bytes.bytes;
    }
    const std::size_t last = lineCount - 1;
    return bytes.bytes.substr(0, store.StartInRun(last) + store.Line(last).size());
}

LinePlace PlaceOf(const LineStore& store, std::size_t run, std::size_t offset) {
    const std::size_t line = store.LineAt(run, offset);
    return {line, offset - store.StartInRun(line)};
}

}  // namespace

LineSearch::LineSearch(std::string_view text) : folded_(text) {
    std::transform(folded_.begin(), folded_.end(), folded_.begin(),
                   [](char c) { return static_cast<char>(Fold(static_cast<unsigned char>(c))); });
    const std::size_t length = folded_.size();
    shift_.fill(length);
    // The last character is left out, as its shift would be 0 and the scan would stand still. A
    // later occurrence overwrites an earlier one, which keeps the smallest shift: in "abcab" the a
    // gets 4 and then 1, b gets 3, c gets 2, and other bytes keep 5.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        const auto c = static_cast<unsigned char>(folded_[i]);
        shift_[c] = length - 1 - i;
        // The scan looks up the byte as it stands in the line, not folded, so the capital needs
        // the same shift as the small letter.
        if (c >= 'a' && c <= 'z') {
            shift_[c - ('a' - 'A')] = length - 1 - i;
        }
    }
}

std::size_t LineSearch::FindIn(std::string_view bytes, std::size_t from) const {
    const std::size_t length = folded_.size();
    // Must come before `lastStart` is computed, as the unsigned subtraction would wrap around.
    if (bytes.size() < length) {
        return std::string_view::npos;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* text = reinterpret_cast<const unsigned char*>(folded_.data());
    const unsigned char last = text[length - 1];
    const std::size_t lastStart = bytes.size() - length;
    for (std::size_t at = from; at <= lastStart;) {
        const unsigned char c = data[at + length - 1];
        if (Fold(c) == last) {
            std::size_t i = 0;
            while (i + 1 < length && Fold(data[at + i]) == text[i]) {
                ++i;
            }
            if (i + 1 == length) {
                return at;
            }
        }
        // Taken after a mismatch too: the shift depends only on the byte under the text's last
        // character, and lines that byte up with its nearest earlier occurrence in the text, so no
        // match is skipped.
        at += shift_[c];
    }
    return std::string_view::npos;
}

std::size_t LineSearch::FirstInRun(const LineStore& store, std::size_t run, std::string_view bytes,
                                   std::size_t begin) const {
    for (std::size_t at = FindIn(bytes, begin); at != std::string_view::npos;
         at = FindIn(bytes, at + 1)) {
        const std::size_t line = store.LineAt(run, at);
        // Runs have no separators: the lines "ab" and "cd" lie there as "abcd", where "bc" is
        // found at 1. Its end, 3, is past the end of the first line, 2, so the search goes on one
        // byte further.
        if (at + Length() <= store.StartInRun(line) + store.Line(line).size()) {
            return at;
        }
    }
    return std::string_view::npos;
}

std::size_t LineSearch::LastInRun(const LineStore& store, std::size_t run, std::string_view bytes,
                                  std::size_t end) const {
    std::size_t last = std::string_view::npos;
    // The table only serves a forward scan, so the last match is found by going through all before
    // it. Moving on by one byte lets overlapping matches count; `end` limits where a match begins,
    // not where it ends.
    for (std::size_t at = FirstInRun(store, run, bytes, 0);
         at != std::string_view::npos && at < end; at = FirstInRun(store, run, bytes, at + 1)) {
        last = at;
    }
    return last;
}

std::optional<LineMatch> LineSearch::Next(const LineStore& store, std::size_t lineCount,
                                          LinePlace from) const {
    lineCount = std::min(lineCount, store.Count());
    if (lineCount == 0) {
        return std::nullopt;
    }
    from.line = std::min(from.line, lineCount - 1);
    const std::size_t startRun = store.RunOf(from.line);
    const std::size_t start =
        store.StartInRun(from.line) + std::min(from.offset, store.Line(from.line).size());
    const std::size_t lastRun = store.RunOf(lineCount - 1);
    for (std::size_t run = startRun; run <= lastRun; ++run) {
        const std::size_t at = FirstInRun(store, run, SearchedBytes(store, run, lineCount),
                                          run == startRun ? start : 0);
        if (at != std::string_view::npos) {
            return LineMatch{PlaceOf(store, run, at), false};
        }
    }
    // Whatever lies in the first run from the top began before `from`.
    for (std::size_t run = 0; run <= startRun; ++run) {
        const std::size_t at = FirstInRun(store, run, SearchedBytes(store, run, lineCount), 0);
        if (at != std::string_view::npos) {
            return LineMatch{PlaceOf(store, run, at), true};
        }
    }
    return std::nullopt;
}

std::optional<LineMatch> LineSearch::Previous(const LineStore& store, std::size_t lineCount,
                                              LinePlace before) const {
    lineCount = std::min(lineCount, store.Count());
    if (lineCount == 0) {
        return std::nullopt;
    }
    before.line = std::min(before.line, lineCount - 1);
    const std::size_t startRun = store.RunOf(before.line);
    const std::size_t start =
        store.StartInRun(before.line) + std::min(before.offset, store.Line(before.line).size());
    // The test compares before it counts down, so the body sees `startRun` down to 0 and the
    // unsigned index never wraps inside it.
    for (std::size_t run = startRun + 1; run-- > 0;) {
        const std::string_view bytes = SearchedBytes(store, run, lineCount);
        const std::size_t at = LastInRun(store, run, bytes, run == startRun ? start : bytes.size());
        if (at != std::string_view::npos) {
            return LineMatch{PlaceOf(store, run, at), false};
        }
    }
    // `startRun` is searched once more, now to its end: the loop above found nothing before the
    // starting place there, so a hit begins at or after it.
    for (std::size_t run = store.RunOf(lineCount - 1) + 1; run-- > startRun;) {
        const std::string_view bytes = SearchedBytes(store, run, lineCount);
        const std::size_t at = LastInRun(store, run, bytes, bytes.size());
        if (at != std::string_view::npos) {
            return LineMatch{PlaceOf(store, run, at), true};
        }
    }
    return std::nullopt;
}

}  // namespace quorvel
