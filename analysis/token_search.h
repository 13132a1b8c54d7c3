#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Finds which of a few tokens, in the order that decides, occurs in a line: a plain,
// case-sensitive search anywhere in the line; an empty token is found nowhere. Made for the
// millions of short lines of a log: one pass over a whole text marks where any token's first
// character stands, and only those places of each line cut from it are compared.
class TokenSearch {
public:
    static constexpr std::size_t kMaxTokens = 4;
    static constexpr std::size_t kNotFound = kMaxTokens;

    // A bit for each byte of a text: set where a token's first character stands.
    class Marks {
    public:
        // The bits of the 64 bytes from `position`; those past the text are 0.
        std::uint64_t At(std::size_t position) const {
            const std::size_t word = position / 64;
            const std::size_t shift = position % 64;
            // Shifted in two steps: a shift by 64 is undefined.
            return (words_[word] >> shift) | ((words_[word + 1] << (63 - shift)) << 1);
        }

    private:
        friend class TokenSearch;
        std::vector<std::uint64_t> words_;
    };

    explicit TokenSearch(const std::array<std::string_view, kMaxTokens>& tokens);

    // Marks `text` for the lines cut from it.
    void Mark(std::string_view text, Marks& marks) const;

    // The index in `tokens` of the first token that occurs in `line`, or kNotFound. The line
    // starts at `position` of the text that `marks` were made for, and ends inside it.
    std::size_t FirstFoundIn(std::string_view line, const Marks& marks, std::size_t position) const;

private:
    static constexpr std::size_t kBlock = 16;

    // Bit i set when the byte block[i] is the first character of a token.
    unsigned MarkedIn(const char* block) const {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, firstCharacters_[0]),
                                      _mm_cmpeq_epi8(bytes, firstCharacters_[1])),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, firstCharacters_[2]),
                                      _mm_cmpeq_epi8(bytes, firstCharacters_[3])));
        return static_cast<unsigned>(_mm_movemask_epi8(marks));
    }

    // The index of the first token before `found` that starts at `at`, or `found`.
    std::size_t FirstStartingAt(std::string_view line, std::size_t at, std::size_t found) const {
        // Bit k for each token k that begins with the character at `at` and comes before found.
        unsigned starting =
            startingWith_[static_cast<unsigned char>(line[at])] & ((1u << found) - 1);
        for (; starting != 0; starting &= starting - 1) {
            const auto k = static_cast<std::size_t>(__builtin_ctz(starting));
            const std::size_t size = sizes_[k];
            // The last character first: most candidates fail there, without a call.
            if (size <= line.size() - at && line[at + size - 1] == lastCharacters_[k] &&
                std::memcmp(line.data() + at, tokens_[k].data(), size) == 0) {
                return k;
            }
        }
        return found;
    }

    std::array<std::string, kMaxTokens> tokens_;
    // Of each token, beside it, so that most candidates are told apart without reading it.
    std::array<std::size_t, kMaxTokens> sizes_{};
    std::array<char, kMaxTokens> lastCharacters_{};
    bool anyToken_ = false;
    // For each character, bit k set when token k begins with it.
    std::array<unsigned char, 256> startingWith_{};
    // The first character of each token in every byte of a vector; an empty token repeats
    // another one's, which marks nothing more.
    __m128i firstCharacters_[kMaxTokens]{};
};

}  // namespace quorvel
