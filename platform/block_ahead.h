#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace quorvel {

// Blocks of memory of one size for a buffer that fills one block after another, each made on a
// thread of its own while the one before fills, its pages touched there: the first touch of a
// page costs the system microseconds, in a virtual machine more, and a thread filling tens of
// megabytes would wait for thousands of them. Blocks start on a 2 MiB boundary, and where they
// span whole 2 MiB the system is asked for huge pages, which take one fault for 512 small ones
// and go back as one page. Not zero-filled.
inline constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;

struct AlignedBlockDelete {
    static constexpr std::align_val_t kAlignment{kHugePageBytes};
    void operator()(char* bytes) const { ::operator delete[](bytes, kAlignment); }
};
using AlignedBlock = std::unique_ptr<char[], AlignedBlockDelete>;

// A block of `bytes` made at once, in huge pages where the system gives them.
AlignedBlock MakeAlignedBlock(std::size_t bytes);

class BlockAhead {
public:
    using Make = std::function<AlignedBlock(std::size_t)>;

    // `make` gives a block of the size asked for, or throws.
    explicit BlockAhead(std::size_t bytes, Make make = MakeAlignedBlock);
    BlockAhead(const BlockAhead&) = delete;
    BlockAhead& operator=(const BlockAhead&) = delete;
    ~BlockAhead();

    // The block made ahead, or one made now when none was asked for; the next one is started.
    // A failure to make the block throws here, as making it here would.
    AlignedBlock Take();
    // Drops the block made ahead, and stops making one.
    void Drop();
    // Bytes held for the next Take.
    std::size_t HeldBytes() const;
    std::size_t BlockBytes() const { return bytes_; }

private:
    AlignedBlock MakeTouched() const;
    void Work();

    const std::size_t bytes_;
    const Make make_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    AlignedBlock ready_;
    std::exception_ptr failure_;
    bool asked_ = false;  // a block is being made, or is ready, or failed
    bool making_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace quorvel
