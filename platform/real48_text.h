#pragma once

#include <string>

#include "platform/real48.h"

namespace quorvel {

// The shortest decimal, with a point, that reads back to `stored`: read as a double, as JSON
// readers do, and stored in 6 bytes again it gives the same value. 0.08 stored is
// 0.0800000000000409272615797817707061767578125, which 0.08 reads back to.
std::string ShortestText(Real48 stored);

}  // namespace quorvel
