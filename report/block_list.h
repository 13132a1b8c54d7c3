#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/block_ahead.h"

namespace quorvel {

// A list that grows at its end in blocks, never moving what it holds: a run's millions of
// compact records take a few dozen allocations, where a deque's small blocks took a hundred
// thousand, each one more to free when the records go. The first block holds about 64 KiB; a
// list that outgrows it takes the next ones in 2 MiB that fill huge pages, which the system
// maps and frees a page at a time for 512 small ones. Given a BlockAhead of such blocks, the
// list takes them from it, their pages touched on its thread.
template <class T>
class BlockList {
public:
    static constexpr std::size_t kFirstBlock = std::max<std::size_t>(65536 / sizeof(T), 1);
    static constexpr std::size_t kPerBlock = std::max<std::size_t>(kHugePageBytes / sizeof(T), 1);

    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        ConstIterator() = default;
        ConstIterator(const BlockList* list, std::size_t index) : list_(list), index_(index) {}
        const T& operator*() const { return (*list_)[index_]; }
        const T* operator->() const { return &(*list_)[index_]; }
        ConstIterator& operator++() {
            ++index_;
            return *this;
        }
        ConstIterator operator++(int) {
            ConstIterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const ConstIterator& other) const { return index_ == other.index_; }

    private:
        const BlockList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    BlockList() = default;
    // `ahead` (outliving the list) makes blocks of at least kHugePageBytes.
    explicit BlockList(BlockAhead* ahead) : ahead_(ahead) {
        assert(ahead->BlockBytes() >= kPerBlock * sizeof(T));
    }

    void push_back(const T& value) {
        if (size_ == Capacity()) {
            blocks_.push_back(blocks_.empty()     ? Allocate(kFirstBlock)
                              : ahead_ != nullptr ? ahead_->Take()
                                                  : Allocate(kPerBlock));
        }
        (*this)[size_] = value;
        ++size_;
    }
    T& back() { return (*this)[size_ - 1]; }
    T& operator[](std::size_t index) { return *At(index); }
    const T& operator[](std::size_t index) const { return *At(index); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Gives the blocks back.
    void clear() {
        blocks_ = std::vector<AlignedBlock>();
        size_ = 0;
    }
    ConstIterator begin() const { return {this, 0}; }
    ConstIterator end() const { return {this, size_}; }

private:
    // The values of a block are made as they are pushed.
    static AlignedBlock Allocate(std::size_t count) {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= kHugePageBytes);
        return MakeAlignedBlock(count * sizeof(T));
    }
    std::size_t Capacity() const {
        return blocks_.empty() ? 0 : kFirstBlock + (blocks_.size() - 1) * kPerBlock;
    }
    T* At(std::size_t index) const {
        char* block;
        std::size_t offset;
        if (index < kFirstBlock) {
            block = blocks_[0].get();
            offset = index;
        } else {
            block = blocks_[1 + (index - kFirstBlock) / kPerBlock].get();
            offset = (index - kFirstBlock) % kPerBlock;
        }
        return reinterpret_cast<T*>(block) + offset;
    }

    BlockAhead* ahead_ = nullptr;
    std::vector<AlignedBlock> blocks_;
    std::size_t size_ = 0;
};

}  // namespace quorvel
