/*
 * Packs lines back to back into blocks and finds them again from their end positions. Append
 * writes behind the last line, opens a new block when the line does not fit, and notes where the
 * line ends; a line begins where the one before it ends, or at 0 when it is its block's first.
 * Each block knows its first line, so one binary search leads from a line to its block and another
 * from an offset to its line. A run is a block seen from outside, under the same index.
 */
#include "window/line_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorvel {

// The counts are reset along with the emptied vectors, so that `other` is left as a consistent
// empty store.
LineStore::LineStore(LineStore&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      ends_(std::move(other.ends_)),
      count_(std::exchange(other.count_, 0)),
      longest_(std::exchange(other.longest_, 0)),
      longestSize_(std::exchange(other.longestSize_, 0)) {}

void LineStore::Append(std::string_view line) {
    line = line.substr(0, std::min(line.size(), kLongestLine));
    // A line is never split between blocks, which lets Line() return a single view; the room left
    // in the old block stays unused.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < line.size()) {
        Block block;
        // Not zero-filled: only what lines write is ever read.
        if (blocks_.empty() || line.size() > kBlockBytes) {
            block.capacity =
                std::max(blocks_.empty() ? kFirstBlockBytes : kBlockBytes, line.size());
            block.text = MakeAlignedBlock(block.capacity);
        } else {
            block.capacity = kBlockBytes;
            block.text = ahead_.Take();
        }
        block.firstLine = count_;
        blocks_.push_back(std::move(block));
    }
    if (count_ % kEndsPerChunk == 0) {
        ends_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kEndsPerChunk));
    }
    Block& block = blocks_.back();
    // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
    if (!line.empty()) {
        std::memcpy(block.text.get() + block.used, line.data(), line.size());
    }
    block.used += line.size();
    ends_[count_ / kEndsPerChunk][count_ % kEndsPerChunk] = static_cast<std::uint32_t>(block.used);
    if (line.size() > longestSize_) {
        longest_ = count_;
        longestSize_ = line.size();
    }
    ++count_;
}

void LineStore::Clear() {
    ahead_.Drop();
    // Assigning new vectors releases their storage; clear() would keep the capacity.
    blocks_ = std::vector<Block>();
    ends_ = std::vector<std::unique_ptr<std::uint32_t[]>>();
    count_ = 0;
    longest_ = 0;
    longestSize_ = 0;
}

const LineStore::Block& LineStore::BlockOf(std::size_t index) const {
    return blocks_[RunOf(index)];
}

std::size_t LineStore::RunOf(std::size_t line) const {
    const auto after = std::upper_bound(
        blocks_.begin(), blocks_.end(), line,
        [](std::size_t index, const Block& block) { return index < block.firstLine; });
    return static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

std::size_t LineStore::LineCountOf(std::size_t run) const {
    const std::size_t end = run + 1 < blocks_.size() ? blocks_[run + 1].firstLine : count_;
    return end - blocks_[run].firstLine;
}

LineStore::Run LineStore::RunAt(std::size_t run) const {
    const Block& block = blocks_[run];
    return {{block.text.get(), block.used}, block.firstLine, LineCountOf(run)};
}

std::size_t LineStore::StartInRun(std::size_t line) const {
    return line == BlockOf(line).firstLine ? 0 : EndOf(line - 1);
}

std::size_t LineStore::LineAt(std::size_t run, std::size_t offset) const {
    std::size_t first = blocks_[run].firstLine;
    std::size_t last = first + LineCountOf(run) - 1;
    while (first < last) {
        const std::size_t middle = first + (last - first) / 2;
        // Strictly greater, so that empty lines are passed over: with ends 3, 3 and 7, offset 3
        // belongs to the third line.
        if (EndOf(middle) > offset) {
            last = middle;
        } else {
            first = middle + 1;
        }
    }
    return first;
}

std::string_view LineStore::Line(std::size_t index) const {
    if (index >= count_) {
        return {};
    }
    const Block& block = BlockOf(index);
    const std::size_t begin = index == block.firstLine ? 0 : EndOf(index - 1);
    return {block.text.get() + begin, EndOf(index) - begin};
}

std::size_t LineStore::AllocatedBytes() const {
    std::size_t bytes = ahead_.HeldBytes() + blocks_.capacity() * sizeof(Block) +
                        ends_.capacity() * sizeof(ends_[0]) +
                        ends_.size() * kEndsPerChunk * sizeof(std::uint32_t);
    for (const Block& block : blocks_) {
        bytes += block.capacity;
    }
    return bytes;
}

}  // namespace quorvel
