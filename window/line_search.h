#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "window/line_store.h"

namespace quorvel {

// A place in a LineStore's lines: a line and a byte offset in it.
struct LinePlace {
    std::size_t line = 0;
    std::size_t offset = 0;
    auto operator<=>(const LinePlace&) const = default;
};

struct LineMatch {
    LinePlace place;
    // The search went past the last line to the first, or past the first to the last.
    bool wrapped = false;
};

// A text to find among the lines of a LineStore, byte by byte, with ASCII letters matching in
// either case; a match never spans two lines. Searches the store's runs rather than its lines,
// so that a step through millions of lines costs about a pass over their bytes.
class LineSearch {
public:
    // `text` is not empty.
    explicit LineSearch(std::string_view text);

    std::size_t Length() const { return folded_.size(); }

    // Where the first match in `bytes` begins at or after `from`; npos when there is none.
    std::size_t FindIn(std::string_view bytes, std::size_t from = 0) const;

    // Among the first `lineCount` lines: the first match that begins at or after `from`, else
    // the first one from the top.
    std::optional<LineMatch> Next(const LineStore& store, std::size_t lineCount,
                                  LinePlace from) const;
    // The last match that begins before `before`, else the last one from the bottom.
    std::optional<LineMatch> Previous(const LineStore& store, std::size_t lineCount,
                                      LinePlace before) const;

private:
    // Where in the bytes of run `run`, cut to the lines searched, the first match at or after
    // `begin` begins, or the last one before `end`; npos when there is none.
    std::size_t FirstInRun(const LineStore& store, std::size_t run, std::string_view bytes,
                           std::size_t begin) const;
    std::size_t LastInRun(const LineStore& store, std::size_t run, std::string_view bytes,
                          std::size_t end) const;

    std::string folded_;
    // How far the search moves on when a byte stands under the text's last character.
    std::array<std::size_t, 256> shift_{};
};

}  // namespace quorvel
