#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace quorvel {

// Memory for file reads that starts on a page boundary: the kernel copies into a buffer that
// starts inside a page several times slower. Not zero-filled.
struct PageBufferDelete {
    static constexpr std::align_val_t kAlignment{4096};
    void operator()(char* bytes) const { ::operator delete[](bytes, kAlignment); }
};
using PageBuffer = std::unique_ptr<char[], PageBufferDelete>;

inline PageBuffer MakePageBuffer(std::size_t size) {
    return PageBuffer(static_cast<char*>(::operator new[](size, PageBufferDelete::kAlignment)));
}

}  // namespace quorvel
