#pragma once

#include <cstddef>

namespace quorvel {

// The span of memory that cores hand each other whole: data that one thread writes for every
// record and another thread reads keeps it apart from what the other thread writes, or the
// line travels between the cores with each access.
inline constexpr std::size_t kCacheLineBytes = 64;

}  // namespace quorvel
