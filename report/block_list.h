#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace quorvel {

// A list that grows at its end in blocks of about 64 KiB, never moving what it holds: a run's
// millions of compact records take a few thousand allocations, where a deque's small blocks
// took a hundred thousand, each one more to free when the records go.
template <class T>
class BlockList {
public:
    static constexpr std::size_t kPerBlock =
        sizeof(T) >= 65536 ? 1 : std::size_t{65536} / sizeof(T);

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

    void push_back(const T& value) {
        if (size_ % kPerBlock == 0) {
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(kPerBlock));
        }
        blocks_.back()[size_ % kPerBlock] = value;
        ++size_;
    }
    T& back() { return (*this)[size_ - 1]; }
    T& operator[](std::size_t index) { return blocks_[index / kPerBlock][index % kPerBlock]; }
    const T& operator[](std::size_t index) const {
        return blocks_[index / kPerBlock][index % kPerBlock];
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Gives the blocks back.
    void clear() {
        blocks_ = std::vector<std::unique_ptr<T[]>>();
        size_ = 0;
    }
    ConstIterator begin() const { return {this, 0}; }
    ConstIterator end() const { return {this, size_}; }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace quorvel
