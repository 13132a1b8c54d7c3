#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel {

// How MarkedLines splits a log: chunks of `chunkBytes` (a divisor of half a mebibyte, so that
// the progress shown per mebibyte comes at a line near each bound; the date lists' pass takes
// chunks of twice the bytes), marked on `threads` threads
// beside the one that reads the lines. A log smaller than `threadedFrom` bytes is marked in the
// calling thread, where starting threads would cost more than it saves.
struct LogChunking {
    std::size_t chunkBytes = 256 * 1024;
    unsigned threads = DefaultThreads();
    std::uint64_t threadedFrom = 4u << 20;
    // Chunks kept beyond one a thread: the reader takes the chunks in order, and while it waits
    // for a slow one, the threads go on with those after it only as far as there are slots.
    unsigned spareSlots = 3;

    static unsigned DefaultThreads();
};

}  // namespace quorvel
