#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/block_ahead.h"

namespace quorvel {

// The information window's lines as their bytes: the text in large blocks and, beside it,
// where each line ends, so that millions of lines cost their bytes, 4 more a line and at most
// two blocks in reserve: from its second block on, a store has its next one made ahead on a
// thread of its own. Lines are only appended, or all dropped at once.
class LineStore {
public:
    LineStore() = default;
    // Takes the lines over; a block made ahead for `other` stays behind.
    LineStore(LineStore&& other) noexcept;

    void Append(std::string_view line);
    // Drops every line and gives their memory back.
    void Clear();

    std::size_t Count() const { return count_; }
    // The bytes of a line; valid until the next Clear.
    std::string_view Line(std::size_t index) const;
    // The line with the most bytes; 0 when there is none.
    std::size_t LongestLine() const { return longest_; }

    // Every byte the store has taken from the heap for its lines.
    std::size_t AllocatedBytes() const;

    // The lines in runs of adjacent bytes, so that a search goes through many lines at once: a
    // run holds lines firstLine..firstLine + lineCount - 1 back to back, without separators.
    struct Run {
        std::string_view bytes;
        std::size_t firstLine = 0;
        std::size_t lineCount = 0;
    };
    std::size_t RunCount() const { return blocks_.size(); }
    Run RunAt(std::size_t run) const;
    // The run that holds line `line` (< Count()), and where in its bytes the line begins.
    std::size_t RunOf(std::size_t line) const;
    std::size_t StartInRun(std::size_t line) const;
    // The line of run `run` whose bytes hold `offset`, or the run's last line past its bytes.
    std::size_t LineAt(std::size_t run, std::size_t offset) const;

private:
    // Positions inside a block fit in 32 bits; a longer line keeps its first 4 GiB - 1 bytes.
    static constexpr std::size_t kLongestLine = UINT32_MAX;
    // A store past its first block holds a long run's lines: its blocks fill huge pages.
    static constexpr std::size_t kFirstBlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t kBlockBytes = kHugePageBytes;
    static constexpr std::size_t kEndsPerChunk = std::size_t{1} << 14;

    struct Block {
        AlignedBlock text;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::size_t firstLine = 0;
    };

    // Where line `index` ends in its block.
    std::uint32_t EndOf(std::size_t index) const {
        return ends_[index / kEndsPerChunk][index % kEndsPerChunk];
    }
    const Block& BlockOf(std::size_t index) const;
    std::size_t LineCountOf(std::size_t run) const;

    BlockAhead ahead_{kBlockBytes};
    std::vector<Block> blocks_;
    std::vector<std::unique_ptr<std::uint32_t[]>> ends_;
    std::size_t count_ = 0;
    std::size_t longest_ = 0;
    std::size_t longestSize_ = 0;
};

}  // namespace quorvel
