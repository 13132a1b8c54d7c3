#pragma once

#include <cstddef>

namespace quorvel {

// The span of memory that cores hand each other whole. What one thread uses for every record
// stays off the lines another thread writes, or each access moves the line between the cores.
inline constexpr std::size_t kCacheLineBytes = 64;

}  // namespace quorvel
