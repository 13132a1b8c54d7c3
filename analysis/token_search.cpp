#include "analysis/token_search.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

TokenSearch::TokenSearch(const std::array<std::string_view, kMaxTokens>& tokens) {
    const auto present = std::find_if(tokens.begin(), tokens.end(),
                                      [](std::string_view token) { return !token.empty(); });
    anyToken_ = present != tokens.end();
    for (std::size_t k = 0; k < kMaxTokens; ++k) {
        tokens_[k] = tokens[k];
        const std::string_view marking = tokens[k].empty() && anyToken_ ? *present : tokens[k];
        firstCharacters_[k] = _mm_set1_epi8(marking.empty() ? '\0' : marking.front());
        if (!tokens[k].empty()) {
            startingWith_[static_cast<unsigned char>(tokens[k].front())] |= 1u << k;
        }
    }
}

std::size_t TokenSearch::FirstFoundIn(std::string_view line) const {
    std::size_t found = kNotFound;
    if (!anyToken_) {
        return found;
    }
    const auto compareMarked = [&](unsigned marks, std::size_t offset) {
        for (; marks != 0 && found != 0; marks &= marks - 1) {
            found = FirstStartingAt(line, offset + static_cast<std::size_t>(__builtin_ctz(marks)),
                                    found);
        }
    };
    const std::size_t size = line.size();
    if (size < kBlock) {
        std::array<char, kBlock> block{};
        std::copy_n(line.data(), size, block.begin());
        compareMarked(MarkedIn(block.data()) & ((1u << size) - 1), 0);
        return found;
    }
    // Whole blocks inside the line; the last one is moved back to end with the line, and the
    // places the block before it covered are dropped from it.
    for (std::size_t position = 0; position < size && found != 0; position += kBlock) {
        const std::size_t start = std::min(position, size - kBlock);
        compareMarked(MarkedIn(line.data() + start) & (~0u << (position - start)), start);
    }
    return found;
}

}  // namespace quorvel
