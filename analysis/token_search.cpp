/*
 * Prepares vectors and lookup tables from the tokens once, then searches in two stages. Mark turns
 * a whole text into a bitmap of candidate places, and FirstFoundIn visits the set bits within one
 * line and compares the tokens there. Both stages rely on the same tables, so marks must come from
 * the same TokenSearch.
 */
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
        // An empty token gets no bit in startingWith_, so it is never compared or returned.
        if (!tokens[k].empty()) {
            sizes_[k] = tokens[k].size();
            lastCharacters_[k] = tokens[k].back();
            startingWith_[static_cast<unsigned char>(tokens[k].front())] |= 1u << k;
        }
    }
}

void TokenSearch::Mark(std::string_view text, Marks& marks) const {
    constexpr std::size_t kWordBytes = 64;
    // Two words of zeros past the text, for At on a line that ends with it.
    marks.words_.assign(text.size() / kWordBytes + 2, 0);
    // With no token the vectors hold '\0' and would mark zero bytes in the text.
    if (!anyToken_) {
        return;
    }
    const std::size_t size = text.size();
    std::size_t position = 0;
    for (; position + kWordBytes <= size; position += kWordBytes) {
        std::uint64_t word = 0;
        for (std::size_t block = 0; block < kWordBytes; block += kBlock) {
            word |= std::uint64_t{MarkedIn(text.data() + position + block)} << block;
        }
        marks.words_[position / kWordBytes] = word;
    }
    for (; position < size; position += kBlock) {
        std::array<char, kBlock> block{};
        const std::size_t count = std::min(kBlock, size - position);
        std::copy_n(text.data() + position, count, block.begin());
        // The mask drops matches in the zero padding: for 70 bytes, the last block has count 6 and
        // keeps bits 0 to 5.
        const unsigned bits = MarkedIn(block.data()) & ((1u << count) - 1);
        marks.words_[position / kWordBytes] |= std::uint64_t{bits} << (position % kWordBytes);
    }
}

std::size_t TokenSearch::FirstFoundIn(std::string_view line, const Marks& marks,
                                      std::size_t position) const {
    std::size_t found = kNotFound;
    for (std::size_t offset = 0; offset < line.size() && found != 0; offset += 64) {
        std::uint64_t bits = marks.At(position + offset);
        // Bits from `rest` on belong to what follows the line.
        if (const std::size_t rest = line.size() - offset; rest < 64) {
            bits &= (std::uint64_t{1} << rest) - 1;
        }
        // A hit does not end the search, since a token of lower index may stand further on: with
        // tokens "B", "A" and line "A B", found goes from 1 to 0.
        for (; bits != 0 && found != 0; bits &= bits - 1) {
            found = FirstStartingAt(line, offset + static_cast<std::size_t>(__builtin_ctzll(bits)),
                                    found);
        }
    }
    return found;
}

}  // namespace quorvel
